#include "platform/win32/win32_gui_form_window.h"

#include "platform/classes/exception.h"
#include "platform/win32/win32_selected_object.h"

#include <algorithm>
#include <string>

namespace tarvex::win32 {

// The live tick of a check box window (BS_AUTOCHECKBOX toggles itself on a
// click, so the window holds the state while it exists).
class FormWindow::CheckPeer final : public gui::ControlPeer {
public:
    explicit CheckPeer(HWND window) : window_(window) {}
    bool GetChecked() const override {
        return SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void SetChecked(bool checked) override {
        SendMessageA(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

private:
    HWND window_;
};

namespace {

struct Styles {
    DWORD style = 0;
    DWORD exStyle = 0;
};

// Window styles for a form's border style and border icons. A dialog frame
// has neither minimize nor maximize box whatever the border icons say, and
// cannot be resized.
Styles StylesFor(const gui::TForm& form) {
    const bool systemMenu = (form.BorderIcons & gui::biSystemMenu) != 0;
    Styles s;
    s.exStyle = WS_EX_CONTROLPARENT;
    switch (form.BorderStyle) {
    case gui::TFormBorderStyle::bsNone:
        s.style = WS_POPUP;
        break;
    case gui::TFormBorderStyle::bsDialog:
        s.style = WS_POPUP | WS_CAPTION | (systemMenu ? WS_SYSMENU : 0);
        s.exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case gui::TFormBorderStyle::bsSingle:
    case gui::TFormBorderStyle::bsSizeable:
        s.style = WS_OVERLAPPED | WS_CAPTION;
        if (systemMenu) {
            s.style |= WS_SYSMENU;
            if ((form.BorderIcons & gui::biMinimize) != 0) {
                s.style |= WS_MINIMIZEBOX;
            }
            if ((form.BorderIcons & gui::biMaximize) != 0) {
                s.style |= WS_MAXIMIZEBOX;
            }
        }
        if (form.BorderStyle == gui::TFormBorderStyle::bsSizeable) {
            s.style |= WS_THICKFRAME;
        }
        s.exStyle |= WS_EX_WINDOWEDGE;
        break;
    }
    s.style |= WS_CLIPCHILDREN;
    return s;
}

// The outer size that gives the form its client size; a form without a
// client size keeps its outer Width and Height.
SIZE OuterSize(const gui::TForm& form, const Styles& styles) {
    if (form.ClientWidth <= 0 || form.ClientHeight <= 0) {
        return SIZE{form.Width, form.Height};
    }
    RECT rect{0, 0, form.ClientWidth, form.ClientHeight};
    AdjustWindowRectEx(&rect, styles.style, FALSE, styles.exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Size of a single-line caption in the given font; DT_CALCRECT treats '&'
// as the mnemonic prefix the button draws, so "&&" counts as one character.
SIZE CaptionExtent(HWND window, HFONT font, const std::string& caption) {
    const WindowDc dc = BorrowDc(window);
    SelectedObject selected(dc.Get(), font);
    RECT rect{0, 0, 0, 0};
    if (dc.Get() == nullptr ||
        DrawTextA(dc.Get(), caption.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE) == 0) {
        return SIZE{0, 0};
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Gap between the check mark and its caption, and room for the focus
// rectangle drawn around the caption.
constexpr int kCheckCaptionGap = 6;

} // namespace

ATOM FormWindow::RegisterWindowClass(const char* className, HICON bigIcon, HICON smallIcon) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &FormWindow::WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = bigIcon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = className;
    return RegisterClassExA(&wc);
}

FormWindow::FormWindow(gui::TApplication& app, gui::TForm& form,
                       const FormWindowResources& resources)
    : app_(app), form_(form) {
    const Styles styles = StylesFor(form);
    const SIZE size = OuterSize(form, styles);
    window_.Reset(CreateWindowExA(styles.exStyle, resources.className, form.Caption.c_str(),
                                  styles.style, form.Left, form.Top, size.cx, size.cy, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), this));
    if (!window_) {
        throw Exception("Cannot create the window of form " + form.Name);
    }
    if (resources.bigIcon != nullptr) {
        SendMessageA(window_.Get(), WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(resources.bigIcon));
    }
    if (resources.smallIcon != nullptr) {
        SendMessageA(window_.Get(), WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(resources.smallIcon));
    }
    if (resources.font != nullptr) {
        SendMessageA(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(resources.font), FALSE);
    }
    CreateChildren(resources.font);
    ArrangeTabOrder();
    lastFocus_ = FirstFocusableChild();
}

FormWindow::~FormWindow() {
    DetachPeers();
    if (window_) {
        ShowWindow(window_.Get(), SW_HIDE);
    }
    window_.Reset();
}

void FormWindow::CreateChildren(HFONT font) {
    const auto& controls = form_.Controls();
    for (std::size_t index = 0; index < controls.size(); ++index) {
        gui::TControl& control = *controls[index];
        Child entry;
        entry.control = &control;
        entry.checkBox = dynamic_cast<gui::TCheckBox*>(&control);
        entry.button = entry.checkBox == nullptr ? dynamic_cast<gui::TButton*>(&control) : nullptr;
        if (entry.checkBox == nullptr && entry.button == nullptr) {
            throw Exception("Cannot show control " + control.Name + ": unknown control type");
        }
        DWORD style = WS_CHILD | WS_VISIBLE | (control.TabStop ? WS_TABSTOP : 0);
        int width = control.Width;
        int height = control.Height;
        if (entry.checkBox != nullptr) {
            style |= BS_AUTOCHECKBOX;
            if (entry.checkBox->AutoSize) {
                const SIZE text = CaptionExtent(window_.Get(), font, control.Caption);
                width = text.cx + GetSystemMetrics(SM_CXMENUCHECK) + kCheckCaptionGap;
                height = std::max<int>(control.Height, text.cy);
            }
        } else {
            style |= BS_PUSHBUTTON;
        }
        entry.id = kFirstControlId + static_cast<int>(index);
        entry.window = CreateWindowExA(0, "BUTTON", control.Caption.c_str(), style, control.Left,
                                       control.Top, width, height, window_.Get(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)),
                                       GetModuleHandleA(nullptr), nullptr);
        if (entry.window == nullptr) {
            throw Exception("Cannot create the window of control " + control.Name);
        }
        if (font != nullptr) {
            SendMessageA(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        if (entry.checkBox != nullptr) {
            const bool checked = entry.checkBox->Checked(); // the model's state: no peer yet
            entry.peer = std::make_unique<CheckPeer>(entry.window);
            entry.peer->SetChecked(checked);
            entry.checkBox->Peer = entry.peer.get();
        }
        children_.push_back(std::move(entry));
    }
}

// The dialog manager moves the focus in z-order, so the children are put in
// z-order by TabOrder (stable: equal TabOrders keep their creation order).
void FormWindow::ArrangeTabOrder() {
    std::vector<const Child*> order;
    for (const Child& child : children_) {
        order.push_back(&child);
    }
    std::stable_sort(order.begin(), order.end(), [](const Child* a, const Child* b) {
        return a->control->TabOrder < b->control->TabOrder;
    });
    HWND previous = HWND_TOP;
    for (const Child* child : order) {
        SetWindowPos(child->window, previous, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        previous = child->window;
    }
}

HWND FormWindow::FirstFocusableChild() const {
    for (HWND child = GetWindow(window_.Get(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
        if ((style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && IsWindowEnabled(child)) {
            return child;
        }
    }
    return nullptr;
}

void FormWindow::Show() {
    RECT outer{};
    GetWindowRect(window_.Get(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    int x = form_.Left;
    int y = form_.Top;
    if (form_.Position == gui::TPosition::poScreenCenter) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    }
    SetWindowPos(window_.Get(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_.Get(), SW_SHOW);
    UpdateWindow(window_.Get());
    if (lastFocus_ != nullptr) {
        SetFocus(lastFocus_);
    }
}

void FormWindow::DetachPeers() {
    for (Child& child : children_) {
        if (child.peer == nullptr) {
            continue;
        }
        // Keep the last tick in the model once the window is gone.
        const bool checked = child.peer->GetChecked();
        child.checkBox->Peer = nullptr;
        child.checkBox->SetChecked(checked);
        child.peer.reset();
    }
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr || (self->window_ && self->window_.Get() != window)) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Destroyed by whatever means: the window must not be destroyed twice
        // and the controls must no longer reach their windows.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->DetachPeers();
        self->window_.Release();
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT FormWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The form acts on its controls' notifications only, and only those
        // carry the child's window; any other command is DefWindowProc's.
        if (lParam != 0) {
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_ACTIVATE:
        if (OnActivate(window, LOWORD(wParam))) {
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (OnSetFocus()) {
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void FormWindow::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    for (const Child& child : children_) {
        if (child.id != id) {
            continue;
        }
        if (gui::TButton* button = child.button) {
            // The handler may end the application or hide the form (and so
            // destroy this object): nothing of it is touched afterwards.
            app_.Dispatch([button] { button->Click(); });
        }
        return;
    }
}

void FormWindow::OnClose() {
    // A request only: the form decides; the window stays until the form is
    // hidden.
    app_.Dispatch([this] { form_.Close(); });
}

bool FormWindow::OnActivate(HWND window, UINT state) {
    // Like a dialog: remember the focused control when another window takes
    // over (a message box) and give it back on return.
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) {
            lastFocus_ = focus;
        }
        return false;
    }
    return RestoreFocus();
}

bool FormWindow::OnSetFocus() {
    // Something focused the form window itself, which takes no input: pass
    // the focus on to the control that had it last, as a dialog does.
    return RestoreFocus();
}

bool FormWindow::RestoreFocus() {
    if (lastFocus_ == nullptr || !IsWindow(lastFocus_)) {
        return false;
    }
    SetFocus(lastFocus_);
    return true;
}

} // namespace tarvex::win32
