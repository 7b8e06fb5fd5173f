// A GUI backend without windows: every message box is recorded and answered
// as the test says, and the message loop runs a test's script of user input
// (clicks, ticks, close requests) against the form's model.
#pragma once

#include "platform/classes/application.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::memory {

struct ShownBox {
    std::string text;
    std::string caption;
    std::uint32_t flags;
};

class WindowlessGui : public gui::GuiBackend {
public:
    void Initialize() override { ++initializeCount; }
    int ShowMessageBox(const std::string& text, const std::string& caption,
                       std::uint32_t flags) override;
    void Run(gui::TApplication& app, gui::TForm& mainForm) override;
    void Terminate() override { ++terminateCount; }
    void HideForm(gui::TForm& form) override;
    std::string ExeName() const override { return exeName; }
    void SetBusy(bool busy) override { events.emplace_back(busy ? "busy" : "idle"); }
    void KeepPainted() override { ++keepPaintedCount; }

    // The user's input while the loop runs; the loop ends when the script
    // returns (a script that does not end the application leaves the loop
    // as if the window had vanished: 'loopLeftUnterminated' tells).
    std::function<void(gui::TApplication&, gui::TForm&)> script;
    // Answers a box; IDOK when not set.
    std::function<int(const ShownBox&)> answer;
    std::string exeName = "C:\\Program Files\\Tarvex\\tarvex.exe";
    // When set, Run() fails the way the Win32 backend does when Windows
    // refuses the form's window: it throws tarvex::Exception with this text
    // before OnShow, and no loop runs.
    std::optional<std::string> windowFailure;

    // What happened.
    std::vector<ShownBox> boxes;
    std::vector<std::string> events; // "show", "visible", "hide <name>", "box <caption>",
                                     // "busy", "idle"
    int initializeCount = 0;
    int terminateCount = 0;
    int keepPaintedCount = 0;
    bool visible = false;
    bool loopLeftUnterminated = false;
};

// User input for scripts: a click on a button and a close request from the
// window frame, dispatched the way the real message loop dispatches them.
void ClickButton(gui::TApplication& app, gui::TButton& button);
void RequestClose(gui::TApplication& app, gui::TForm& form);

} // namespace tarvex::memory
