// What the application object needs from a windowing system. tarvex.exe
// passes the Win32 backend (platform/win32); the tests and the fuzzers pass
// the windowless one (platform/memory).
#pragma once

#include <cstdint>
#include <string>

namespace tarvex::gui {

class TApplication;
class TForm;

class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    // Prepares what message boxes need of the windowing system; what the
    // forms need (common controls, the MAINICON icon) a backend may leave
    // until Run shows the first form.
    virtual void Initialize() = 0;
    // A modal message box; returns the button pressed (IDOK, IDCANCEL), or
    // 0 when the box could not be shown (no display to show it on, no
    // memory): the user has seen nothing.
    virtual int ShowMessageBox(const std::string& text, const std::string& caption,
                               std::uint32_t flags) = 0;
    // Makes the main form visible, raising its OnShow through
    // app.ShowForm() before the window is displayed, then dispatches input
    // until app.Terminated(). Returns at once when the application was
    // terminated during OnShow.
    virtual void Run(TApplication& app, TForm& mainForm) = 0;
    // Wakes a running loop after a termination request.
    virtual void Terminate() = 0;
    // Hides the form and releases whatever window shows it.
    virtual void HideForm(TForm& form) = 0;
    // Full path of the program file.
    virtual std::string ExeName() const = 0;
    // Shows that the program is busy (the wait cursor) while a handler works
    // without returning to the loop; false restores the cursor.
    virtual void SetBusy(bool busy) = 0;
    // Paints what needs painting and lets the system see the program
    // respond, from inside a long handler; takes no other input.
    virtual void KeepPainted() = 0;
};

} // namespace tarvex::gui
