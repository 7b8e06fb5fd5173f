// The GUI backend over user32 and comctl32: message boxes, the main form's
// window and the message loop.
#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_gui_form_window.h"
#include "platform/win32/win32_handles.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvex::win32 {
namespace {

constexpr const char* kFormClassName = "TarvexForm";

// Posted to the loop's thread (no window) to make GetMessage return after a
// termination request. Unlike WM_QUIT it is ignored by the loops of modal
// message boxes, and whatever is left of it is removed when the loop ends.
constexpr UINT kWakeMessage = WM_APP + 0x17;

// What a message box that could not be shown was to say, written to the
// standard error handle where the program has one (started from a shell or
// with its output redirected; a program started from Explorer has none), so
// that its text is not lost with it.
void ReportUnshownBox(const std::string& caption, const std::string& text, DWORD error) {
    const HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        return;
    }
    // The caption on a line of its own, then the text's lines indented.
    std::string report = "tarvex: a message box could not be shown (error " +
                         std::to_string(error) + "):\n" + caption + "\n  ";
    for (const char c : text) {
        report += c == '\r' || c == '\n' ? std::string("\n  ") : std::string(1, c);
    }
    report += '\n';
    DWORD written = 0;
    WriteFile(out, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
}

// A registered window class, unregistered when the backend goes.
class WindowClass {
public:
    WindowClass() = default;
    ~WindowClass() { Reset(); }
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

    bool Registered() const { return atom_ != 0; }
    void Register(const char* name, HICON bigIcon, HICON smallIcon) {
        Reset();
        atom_ = FormWindow::RegisterWindowClass(name, bigIcon, smallIcon);
        name_ = name;
    }

private:
    void Reset() {
        if (atom_ != 0) {
            UnregisterClassA(name_, GetModuleHandleA(nullptr));
            atom_ = 0;
        }
    }
    ATOM atom_ = 0;
    const char* name_ = nullptr;
};

// The program's icon MAINICON at the given size, or none when the program
// has no such resource.
UniqueIcon LoadMainIcon(int width, int height) {
    return UniqueIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON",
                                                    IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
}

// The font of the forms: the message font of the non-client metrics (what
// the system uses in its own dialogs and message boxes), or the stock
// DEFAULT_GUI_FONT when that cannot be had.
UniqueFont CreateMessageFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        // Windows before Vista knows the structure without iPaddedBorderWidth.
        metrics.cbSize = sizeof metrics - sizeof metrics.iPaddedBorderWidth;
        if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
            return UniqueFont();
        }
    }
    return UniqueFont(CreateFontIndirectA(&metrics.lfMessageFont));
}

// comctl32 of the version the manifest names, with its standard classes
// registered; none when it cannot be loaded (the forms' buttons and boxes
// are then user32's own).
UniqueModule LoadCommonControls() {
    UniqueModule module(LoadLibraryW(L"comctl32.dll"));
    if (!module) {
        return module;
    }
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const FARPROC found = GetProcAddress(module.Get(), "InitCommonControlsEx");
    if (found != nullptr) {
        // Through void(*)(), the one function pointer type any other converts to.
        const auto init = reinterpret_cast<InitFunction>(reinterpret_cast<void (*)()>(found));
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES;
        init(&controls);
    }
    return module;
}

class Win32GuiBackend final : public gui::GuiBackend {
public:
    ~Win32GuiBackend() override { formWindow_.reset(); }

    // Message boxes need nothing of the program's own: what the forms need
    // is made when the first form is shown (PrepareForms), so that a
    // command-line run pays for none of it.
    void Initialize() override {}

    int ShowMessageBox(const std::string& text, const std::string& caption,
                       std::uint32_t flags) override {
        HWND owner = nullptr;
        if (formWindow_ != nullptr && IsWindowVisible(formWindow_->Handle())) {
            owner = formWindow_->Handle();
        }
        const int answer = MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
        // Windows documents 0 for a box that could not be shown; Wine, with
        // no display to show it on, returns -1.
        if (answer <= 0) {
            ReportUnshownBox(caption, text, GetLastError());
            return 0;
        }
        return answer;
    }

    void Run(gui::TApplication& app, gui::TForm& form) override {
        PrepareForms();
        formWindow_.reset();
        formWindow_ = std::make_unique<FormWindow>(
            app, form,
            FormWindowResources{kFormClassName, bigIcon_.Get(), smallIcon_.Get(), font_});
        app.ShowForm(form);
        if (app.Terminated()) {
            return;
        }
        if (formWindow_ != nullptr) {
            formWindow_->Show();
        }
        loopThread_ = GetCurrentThreadId();
        looping_ = true;
        MSG msg{};
        while (!app.Terminated()) {
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                // WM_QUIT from elsewhere, or a broken queue: nothing more to do.
                app.Terminate();
                break;
            }
            if (msg.hwnd == nullptr && msg.message == kWakeMessage) {
                continue;
            }
            HWND dialog = formWindow_ != nullptr ? formWindow_->Handle() : nullptr;
            if (dialog != nullptr && IsDialogMessageA(dialog, &msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        looping_ = false;
        while (
            PeekMessageA(&msg, reinterpret_cast<HWND>(-1), kWakeMessage, kWakeMessage, PM_REMOVE)) {
        }
    }

    void Terminate() override {
        if (looping_) {
            PostThreadMessageA(loopThread_, kWakeMessage, 0, 0);
        }
    }

    void HideForm(gui::TForm& form) override {
        if (formWindow_ != nullptr && &formWindow_->Form() == &form) {
            formWindow_.reset();
        }
    }

    std::string ExeName() const override {
        std::vector<char> buffer(MAX_PATH);
        for (;;) {
            const DWORD size =
                GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (size == 0) {
                return std::string();
            }
            if (size < buffer.size()) {
                return std::string(buffer.data(), size);
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    void SetBusy(bool busy) override {
        if (busy) {
            // The handler keeps the thread from the loop: draw the window as
            // it stands now, and show the wait cursor until it is done.
            if (formWindow_ != nullptr) {
                UpdateWindow(formWindow_->Handle());
            }
            cursorBeforeBusy_ =
                SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514))); // IDC_WAIT
        } else {
            SetCursor(cursorBeforeBusy_);
            cursorBeforeBusy_ = nullptr;
        }
    }

    void KeepPainted() override {
        // Only paint messages are taken: a click or a key must wait until
        // the handler is done. Peeking also keeps Windows from taking the
        // window for hung.
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }

private:
    // The common controls, the MAINICON icon in both sizes, the font and
    // the window class of the forms, made once. comctl32 is loaded here and
    // not imported: loading it costs a program about 80 ms under Wine, which
    // a run that shows only message boxes would pay for nothing (the boxes'
    // buttons reach the common controls of the manifest without it).
    void PrepareForms() {
        if (formsPrepared_) {
            return;
        }
        formsPrepared_ = true;
        commonControls_ = LoadCommonControls();
        bigIcon_ = LoadMainIcon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        smallIcon_ = LoadMainIcon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
        ownFont_ = CreateMessageFont();
        font_ = ownFont_ ? ownFont_.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        windowClass_.Register(kFormClassName, bigIcon_.Get(), smallIcon_.Get());
    }

    UniqueModule commonControls_; // before the windows and classes that use it
    HCURSOR cursorBeforeBusy_ = nullptr;
    bool formsPrepared_ = false;
    UniqueIcon bigIcon_;
    UniqueIcon smallIcon_;
    UniqueFont ownFont_;
    HFONT font_ = nullptr;
    WindowClass windowClass_;
    DWORD loopThread_ = 0;
    bool looping_ = false;
    std::unique_ptr<FormWindow> formWindow_;
};

} // namespace

std::unique_ptr<gui::GuiBackend> CreateGuiBackend() {
    return std::make_unique<Win32GuiBackend>();
}

} // namespace tarvex::win32
