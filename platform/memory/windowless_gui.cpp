/*
 * Stands in for the GUI by recording boxes and an ordered event log, answering each box through
 * the test's function. Run shows the form, runs the script, then notes whether the application
 * ended.
 */
#include "platform/memory/windowless_gui.h"

#include "platform/classes/exception.h"
#include "platform/message_box.h"

namespace tarvex::memory {

int WindowlessGui::ShowMessageBox(const std::string& text, const std::string& caption,
                                  std::uint32_t flags) {
    boxes.push_back({text, caption, flags});
    events.push_back("box " + caption);
    // Without an answer function every box returns IDOK.
    return answer ? answer(boxes.back()) : gui::kIdOk;
}

void WindowlessGui::Run(gui::TApplication& app, gui::TForm& mainForm) {
    // Throwing before ShowForm logs no "show", and no script runs.
    if (windowFailure) {
        throw Exception(*windowFailure);
    }
    events.emplace_back("show");
    app.ShowForm(mainForm);
    // An application that terminates while showing never becomes visible.
    if (app.Terminated()) {
        return;
    }
    visible = true;
    events.emplace_back("visible");
    if (script) {
        script(app, mainForm);
    }
    // True when the script returned without ending the application.
    loopLeftUnterminated = !app.Terminated();
}

void WindowlessGui::HideForm(gui::TForm& form) {
    visible = false;
    events.push_back("hide " + form.Name);
}

void ClickButton(gui::TApplication& app, gui::TButton& button) {
    app.Dispatch([&button] { button.Click(); });
}

void RequestClose(gui::TApplication& app, gui::TForm& form) {
    app.Dispatch([&form] { form.Close(); });
}

} // namespace tarvex::memory
