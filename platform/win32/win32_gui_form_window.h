// The window that shows a form: a top-level window of the form's class with
// one child window per check box and button, created from the model's
// properties. While it lives, each control's Peer reads and writes the
// child window's state; the destructor detaches the peers, then destroys the
// windows. The window procedure only finds the object; HandleMessage hands
// each message the window acts on to its own OnXxx member.
#pragma once

#include "platform/classes/application.h"
#include "platform/win32/win32_handles.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace tarvex::win32 {

// What every form window shares, owned by the backend.
struct FormWindowResources {
    const char* className = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HFONT font = nullptr;
};

// Child windows are numbered from this id on, in the order of Controls().
inline constexpr int kFirstControlId = 100;

class FormWindow {
public:
    // The window is created hidden; Show() places and shows it. Throws
    // tarvex::Exception when Windows refuses to create it or a control is
    // neither a check box nor a button.
    FormWindow(gui::TApplication& app, gui::TForm& form, const FormWindowResources& resources);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND Handle() const { return window_.Get(); }
    gui::TForm& Form() const { return form_; }

    // Places the window (centred on the work area for poScreenCenter, else
    // at Left/Top), shows and activates it and focuses the first control in
    // tab order that can take the focus.
    void Show();

    // Registers the window class the form windows use.
    static ATOM RegisterWindowClass(const char* className, HICON bigIcon, HICON smallIcon);

private:
    class CheckPeer;
    // A control and its window. Exactly one of checkBox and button is set,
    // to the same object as control; only a check box has a peer.
    struct Child {
        gui::TControl* control = nullptr;
        gui::TCheckBox* checkBox = nullptr;
        gui::TButton* button = nullptr;
        int id = 0;
        HWND window = nullptr;
        std::unique_ptr<CheckPeer> peer;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Message handlers. Those that return bool return true when the message
    // is handled, false when DefWindowProc is still to run.
    void OnCommand(int id, int code);
    void OnClose();
    bool OnActivate(HWND window, UINT state);
    bool OnSetFocus();
    // Gives the focus back to the control that had it last, if it still exists.
    bool RestoreFocus();

    void CreateChildren(HFONT font);
    void ArrangeTabOrder();
    HWND FirstFocusableChild() const;
    void DetachPeers();

    gui::TApplication& app_;
    gui::TForm& form_;
    std::vector<Child> children_;
    HWND lastFocus_ = nullptr;
    UniqueWindow window_;
};

} // namespace tarvex::win32
