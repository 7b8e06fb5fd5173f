// The Win32 GUI backend in this process: the window it makes of a form like
// the main dialog, the controls' order, styles and peers, a control it has
// no window for, the keyboard handling of the loop, the close request,
// message boxes with and without a form, the end of the loop, and the
// program body when Windows refuses the dialog's window. Steps run
// from thread timers inside the backend's own message loop; message boxes
// are answered the same way.
#include "app/program.h"
#include "platform/classes/application.h"
#include "platform/classes/exception.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The tests call TApplication::MessageBox, whose name the class library
// keeps; winuser.h's macro of that name would rename the call.
#undef MessageBox

namespace tarvex {
namespace {

// A thread timer that runs a function inside whatever loop dispatches this
// thread's messages, the backend's or a message box's. A tick that is still
// running (it opened a message box) is not entered again.
class ThreadTimer {
public:
    ThreadTimer(UINT intervalMs, std::function<void()> tick) : tick_(std::move(tick)) {
        id_ = SetTimer(nullptr, 0, intervalMs, &ThreadTimer::Proc);
        Timers()[id_] = this;
    }
    ~ThreadTimer() {
        KillTimer(nullptr, id_);
        Timers().erase(id_);
    }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

private:
    static std::map<UINT_PTR, ThreadTimer*>& Timers() {
        static std::map<UINT_PTR, ThreadTimer*> timers;
        return timers;
    }
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD) {
        const auto it = Timers().find(id);
        if (it == Timers().end() || it->second->busy_) {
            return;
        }
        ThreadTimer& timer = *it->second;
        timer.busy_ = true;
        timer.tick_();
        timer.busy_ = false;
    }
    std::function<void()> tick_;
    UINT_PTR id_ = 0;
    bool busy_ = false;
};

std::string TextOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The form's window: this thread's top-level window with that title that
// is no dialog box.
HWND FormWindowTitled(const std::string& title) {
    for (HWND window : ThreadWindows()) {
        if (ClassOf(window) != "#32770" && TextOf(window) == title) {
            return window;
        }
    }
    return nullptr;
}

// Answers this thread's message boxes from inside their own loops and
// records what they showed.
class BoxAnswerer {
public:
    struct Box {
        std::string caption;
        std::string text;
        HWND owner;
    };
    explicit BoxAnswerer(int answerId)
        : timer_(30, [this, answerId] {
              for (HWND window : ThreadWindows()) {
                  if (ClassOf(window) != "#32770" || !IsWindowVisible(window) ||
                      std::find(seen_.begin(), seen_.end(), window) != seen_.end()) {
                      continue;
                  }
                  seen_.push_back(window);
                  boxes.push_back(Box{TextOf(window), TextOf(GetDlgItem(window, 0xFFFF)),
                                      GetWindow(window, GW_OWNER)});
                  PostMessageA(window, WM_COMMAND, MAKEWPARAM(answerId, BN_CLICKED),
                               reinterpret_cast<LPARAM>(GetDlgItem(window, answerId)));
              }
          }) {}
    std::vector<Box> boxes;

private:
    std::vector<HWND> seen_;
    ThreadTimer timer_;
};

RECT ClientRectInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A form shaped like the main dialog: two check boxes and two buttons whose
// tab order differs from their creation order.
class Win32Gui : public ::testing::Test {
protected:
    void SetUp() override {
        app->Initialize();
        app->CreateForm(form);
        form->Name = "MainForm";
        form->Caption = "Tarvex";
        form->ClientWidth = 187;
        form->ClientHeight = 169;
        form->Position = gui::TPosition::poScreenCenter;
        form->BorderStyle = gui::TFormBorderStyle::bsDialog;
        form->BorderIcons = gui::biSystemMenu | gui::biMinimize;
        first = AddCheckBox("FirstBox", "Quorven &project files", 8, 1);
        second = AddCheckBox("SecondBox", "Quorven packages", 32, 0);
        apply = AddButton("ApplyButton", "&Apply", 8, 2);
        exitButton = AddButton("ExitButton", "E&xit", 104, 3);
        exitButton->OnClick = [this](gui::TObject*) { app->Terminate(); };
    }

    gui::TCheckBox* AddCheckBox(const std::string& name, const std::string& caption, int top,
                                int tabOrder) {
        auto* box = form->AddComponent<gui::TCheckBox>(name);
        box->Caption = caption;
        box->Left = 8;
        box->Top = top;
        box->Width = 300; // AutoSize replaces it
        box->Height = 19;
        box->TabOrder = tabOrder;
        return box;
    }
    gui::TButton* AddButton(const std::string& name, const std::string& caption, int left,
                            int tabOrder) {
        auto* button = form->AddComponent<gui::TButton>(name);
        button->Caption = caption;
        button->Left = left;
        button->Top = 136;
        button->Width = 75;
        button->Height = 25;
        button->TabOrder = tabOrder;
        return button;
    }

    // Runs the application; each step runs on its own timer tick inside the
    // loop. The application is ended after the last step if no step ended
    // it, and after 15 s in any case.
    void RunSteps(std::vector<std::function<void()>> steps) {
        std::size_t next = 0;
        ThreadTimer stepper(40, [&] {
            if (app->Terminated()) {
                return;
            }
            if (next < steps.size()) {
                steps[next++]();
            } else {
                app->Terminate();
            }
        });
        bool late = false;
        ThreadTimer watchdog(15000, [&] {
            late = true;
            app->Terminate();
        });
        app->Run();
        EXPECT_FALSE(late) << "the loop did not end";
        EXPECT_EQ(next, steps.size()) << "the loop ended before every step ran";
    }

    HWND Window() const { return FormWindowTitled("Tarvex"); }
    HWND ChildOf(const std::string& caption) const {
        return FindWindowExA(Window(), nullptr, "Button", caption.c_str());
    }

    std::unique_ptr<gui::GuiBackend> backend = win32::CreateGuiBackend();
    std::unique_ptr<gui::TApplication> app = std::make_unique<gui::TApplication>(*backend);
    gui::TForm* form = nullptr;
    gui::TCheckBox* first = nullptr;
    gui::TCheckBox* second = nullptr;
    gui::TButton* apply = nullptr;
    gui::TButton* exitButton = nullptr;
};

TEST_F(Win32Gui, MakesADialogFrameWithTheFormsClientSizeCentredOnTheWorkArea) {
    RunSteps({[&] {
        HWND window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
        EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
        EXPECT_NE(exStyle & WS_EX_DLGMODALFRAME, 0);
        EXPECT_NE(exStyle & WS_EX_CONTROLPARENT, 0);

        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right - client.left, 187);
        EXPECT_EQ(client.bottom - client.top, 169);

        RECT outer{};
        GetWindowRect(window, &outer);
        RECT area{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        EXPECT_NEAR(outer.left - area.left, area.right - outer.right, 1);
        EXPECT_NEAR(outer.top - area.top, area.bottom - outer.bottom, 1);

        EXPECT_NE(SendMessageA(window, WM_GETICON, ICON_BIG, 0), 0) << "MAINICON";
        EXPECT_NE(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), 0) << "MAINICON";
    }});
}

TEST_F(Win32Gui, CreatesTheControlsInTabOrderWithTheirIdsStylesAndPlaces) {
    RunSteps({[&] {
        HWND window = Window();
        ASSERT_NE(window, nullptr);
        struct Expected {
            std::string caption;
            int id;
            LONG_PTR type;
        };
        // z-order = tab order; ids follow the order of creation.
        const std::vector<Expected> expected = {{"Quorven packages", 101, BS_AUTOCHECKBOX},
                                                {"Quorven &project files", 100, BS_AUTOCHECKBOX},
                                                {"&Apply", 102, BS_PUSHBUTTON},
                                                {"E&xit", 103, BS_PUSHBUTTON}};
        std::vector<HWND> children;
        for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            children.push_back(c);
        }
        ASSERT_EQ(children.size(), expected.size());
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(children[0], WM_GETFONT, 0, 0));
        EXPECT_NE(font, nullptr);
        for (std::size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(expected[i].caption);
            HWND child = children[i];
            EXPECT_EQ(TextOf(child), expected[i].caption);
            EXPECT_EQ(GetDlgCtrlID(child), expected[i].id);
            const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
            EXPECT_EQ(style & BS_TYPEMASK, expected[i].type);
            EXPECT_NE(style & WS_TABSTOP, 0);
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)), font);
        }

        const RECT applyRect = ClientRectInParent(children[2]);
        EXPECT_EQ(applyRect.left, 8);
        EXPECT_EQ(applyRect.top, 136);
        EXPECT_EQ(applyRect.right - applyRect.left, 75);
        EXPECT_EQ(applyRect.bottom - applyRect.top, 25);

        // AutoSize: as wide as the check mark and the caption need, not the
        // model's 300; at least the model's height.
        for (HWND box : {children[0], children[1]}) {
            SCOPED_TRACE(TextOf(box));
            const RECT rect = ClientRectInParent(box);
            std::string shown;
            for (const char c : TextOf(box)) {
                if (c != '&') {
                    shown += c;
                }
            }
            const win32::WindowDc dc = win32::BorrowDc(box);
            HGDIOBJ old = SelectObject(dc.Get(), font);
            SIZE text{};
            GetTextExtentPoint32A(dc.Get(), shown.c_str(), static_cast<int>(shown.size()), &text);
            SelectObject(dc.Get(), old);
            const int needed = text.cx + GetSystemMetrics(SM_CXMENUCHECK);
            EXPECT_EQ(rect.left, 8);
            EXPECT_GE(rect.right - rect.left, needed);
            EXPECT_LE(rect.right - rect.left, needed + 16);
            EXPECT_GE(rect.bottom - rect.top, 19);
        }
        EXPECT_EQ(GetFocus(), children[0]) << "focus on the first control in tab order";
    }});
}

TEST_F(Win32Gui, TabMovesTheFocusInTabOrderAndSpaceTicksTheFocusedBox) {
    const auto press = [](UINT key) {
        HWND focus = GetFocus();
        PostMessageA(focus, WM_KEYDOWN, key, 1);
        PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    };
    std::vector<std::string> focusOrder;
    const auto recordFocus = [&] { focusOrder.push_back(TextOf(GetFocus())); };
    RunSteps({recordFocus, [&] { press(VK_TAB); }, recordFocus, [&] { press(VK_TAB); }, recordFocus,
              [&] { press(VK_TAB); }, recordFocus, [&] { press(VK_TAB); }, recordFocus,
              [&] { press(VK_SPACE); },
              [&] { EXPECT_TRUE(second->Checked()) << "Space ticks the focused check box"; }});

    EXPECT_EQ(focusOrder, (std::vector<std::string>{"Quorven packages", "Quorven &project files",
                                                    "&Apply", "E&xit", "Quorven packages"}));
    EXPECT_FALSE(first->Checked());
}

TEST_F(Win32Gui, CheckBoxesAndTheModelShareOneStateWhileTheWindowLives) {
    second->SetChecked(true); // before the window exists
    int applied = 0;
    apply->OnClick = [&](gui::TObject*) { ++applied; };
    RunSteps({[&] {
                  EXPECT_EQ(SendMessageA(ChildOf("Quorven packages"), BM_GETCHECK, 0, 0),
                            BST_CHECKED);
                  ASSERT_NE(first->Peer, nullptr);
                  first->SetChecked(true);
                  EXPECT_EQ(SendMessageA(ChildOf("Quorven &project files"), BM_GETCHECK, 0, 0),
                            BST_CHECKED);
                  SendMessageA(ChildOf("Quorven packages"), BM_CLICK, 0, 0);
                  EXPECT_FALSE(second->Checked()) << "a click on the box reaches the model";
                  SendMessageA(ChildOf("&Apply"), BM_CLICK, 0, 0);
                  EXPECT_EQ(applied, 1);
              },
              [&] { SendMessageA(ChildOf("E&xit"), BM_CLICK, 0, 0); }});
    EXPECT_TRUE(app->Terminated()) << "Exit's handler ended the application";

    HWND window = Window();
    EXPECT_NE(window, nullptr) << "ending the loop does not destroy the window";
    backend->HideForm(*form);

    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(first->Peer, nullptr);
    EXPECT_EQ(second->Peer, nullptr);
    EXPECT_TRUE(first->Checked()) << "the last state stays in the model";
    EXPECT_FALSE(second->Checked());
    backend->HideForm(*form); // nothing left to hide
}

// A control the window has no child window for: neither a check box nor a
// button.
class TUnknownControl : public gui::TControl {
public:
    using TControl::TControl;
};

TEST_F(Win32Gui, AControlOfAnotherTypeFailsTheWindowAndLeavesNoWindowOrPeerBehind) {
    // Last, so that the check boxes before it already have their windows and
    // peers when the window gives up.
    form->AddComponent<TUnknownControl>("StatusLabel");
    bool shown = false;
    form->OnShow = [&](gui::TObject*) { shown = true; };
    // Should the window come up anyway, the first tick ends the loop.
    ThreadTimer stop(40, [&] { app->Terminate(); });

    try {
        app->Run();
        ADD_FAILURE() << "the form was shown without its unknown control";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Cannot show control StatusLabel: unknown control type");
    }

    EXPECT_FALSE(shown) << "OnShow is raised only for a window that exists";
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(first->Peer, nullptr) << "no peer may outlive the window it reads";
    EXPECT_EQ(second->Peer, nullptr) << "no peer may outlive the window it reads";
    backend->HideForm(*form); // nothing left to hide
}

TEST_F(Win32Gui, CloseAsksTheFormWhichEndsTheApplicationWithoutDestroyingTheWindow) {
    RunSteps({[&] {
        HWND window = Window();
        ASSERT_NE(window, nullptr);
        SendMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(app->Terminated());
        EXPECT_TRUE(IsWindow(window));
    }});
}

TEST_F(Win32Gui, AFormTerminatedInOnShowIsNeverShown) {
    bool visibleInOnShow = true;
    form->OnShow = [&](gui::TObject*) {
        visibleInOnShow = IsWindowVisible(Window()) != FALSE;
        app->Terminate();
    };
    RunSteps({});

    EXPECT_FALSE(visibleInOnShow);
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(IsWindowVisible(Window()));
}

TEST_F(Win32Gui, AnErrorInOnShowIsReportedInABoxWithoutOwner) {
    form->OnShow = [](gui::TObject*) { throw Exception("The show went wrong"); };
    BoxAnswerer answerer(IDCANCEL);

    RunSteps({});

    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].owner, nullptr);
    EXPECT_EQ(answerer.boxes[0].caption, app->Title());
    EXPECT_EQ(answerer.boxes[0].text.rfind("The show went wrong.", 0), 0u)
        << answerer.boxes[0].text;
    EXPECT_FALSE(IsWindowVisible(Window())) << "Cancel ended the application before the show";
}

TEST_F(Win32Gui, BoxesBelongToTheVisibleFormAndStillWorkAfterTheLoopEnded) {
    BoxAnswerer answerer(IDCANCEL);
    int during = 0;
    HWND window = nullptr;
    RunSteps({[&] {
                  window = Window();
                  during = app->MessageBox("While the form is up", "Tarvex", MB_OKCANCEL);
              },
              [&] { SendMessageA(ChildOf("E&xit"), BM_CLICK, 0, 0); }});
    app.reset(); // hides and destroys the form

    const int after = backend->ShowMessageBox("After the loop", "Tarvex", MB_OKCANCEL);

    EXPECT_EQ(during, IDCANCEL);
    EXPECT_EQ(after, IDCANCEL) << "a box after the loop must wait for its answer";
    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[0].owner, window);
    EXPECT_EQ(answerer.boxes[1].owner, nullptr);
    EXPECT_EQ(answerer.boxes[1].text, "After the loop");
}

// Refuses, while it lives, the creation of this thread's windows titled
// "Tarvex": a CBT hook that vetoes HCBT_CREATEWND makes CreateWindowEx fail,
// as it fails when the system has no window resources left.
class RefusedWindows {
public:
    RefusedWindows() : hook_(SetWindowsHookExA(WH_CBT, &Proc, nullptr, GetCurrentThreadId())) {}
    ~RefusedWindows() {
        if (hook_ != nullptr) {
            UnhookWindowsHookEx(hook_);
        }
    }
    RefusedWindows(const RefusedWindows&) = delete;
    RefusedWindows& operator=(const RefusedWindows&) = delete;
    bool Installed() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) {
            const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
            const char* title = create->lpcs->lpszName;
            if (title != nullptr && HIWORD(reinterpret_cast<ULONG_PTR>(title)) != 0 &&
                std::string(title) == "Tarvex") {
                return 1;
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

struct WindowRefusedCase {
    const char* name;
    int answer;
    int status;
};

class Win32GuiProgram : public ::testing::TestWithParam<WindowRefusedCase> {};

// The program body in dialog mode over the real backends, with the dialog's
// window refused: no loop, the application's error report instead, and the
// status that goes with its answer.
TEST_P(Win32GuiProgram, ARefusedDialogWindowEndsTheRunWithTheErrorReport) {
    const auto registry = win32::CreateRegistry();
    const auto shell = win32::CreateShellNotifier();
    const auto backend = win32::CreateGuiBackend();
    RefusedWindows refused;
    ASSERT_TRUE(refused.Installed());
    BoxAnswerer answerer(GetParam().answer);
    // Should the window come up after all, it is closed after 5 s.
    bool cameUp = false;
    ThreadTimer watchdog(5000, [&] {
        if (HWND window = FormWindowTitled("Tarvex")) {
            cameUp = true;
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
    });

    const int status = RunProgram(Platform{*registry, *shell, *backend}, {});

    EXPECT_FALSE(cameUp);
    EXPECT_EQ(status, GetParam().status);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].caption, "gui_backend_tests");
    EXPECT_EQ(answerer.boxes[0].owner, nullptr);
    EXPECT_EQ(answerer.boxes[0].text.rfind("Cannot create the window of form frmMain.", 0), 0u)
        << answerer.boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Answers, Win32GuiProgram,
                         ::testing::Values(WindowRefusedCase{"Ok", IDOK, 217},
                                           WindowRefusedCase{"Cancel", IDCANCEL, 0}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Win32GuiWithoutForms, ShowsMessageBoxesBeforeAnyInitialisation) {
    const auto backend = win32::CreateGuiBackend();
    BoxAnswerer answerer(IDOK);

    const int answer = backend->ShowMessageBox("Invalid parameter: x", "Error:", MB_OK);

    EXPECT_EQ(answer, IDOK);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].caption, "Error:");
    EXPECT_EQ(answerer.boxes[0].text, "Invalid parameter: x");
    EXPECT_EQ(answerer.boxes[0].owner, nullptr);
}

TEST(Win32GuiWithoutForms, ExeNameIsTheFullPathOfThisProgram) {
    const auto backend = win32::CreateGuiBackend();
    std::string name = backend->ExeName();
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    EXPECT_EQ(name.find(":\\"), 1u) << name;
    EXPECT_EQ(name.substr(name.size() - std::string("\\gui_backend_tests.exe").size()),
              "\\gui_backend_tests.exe");
}

} // namespace
} // namespace tarvex
