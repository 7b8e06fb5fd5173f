/*
 * Handles the application's side of events and errors. Dispatch runs a handler and turns any
 * std::exception that escapes it into an OK/Cancel error report; the answer decides whether the
 * program goes on, ends, or ends with status 217. The report calls the backend directly, using
 * Title() and ErrorReportText(). The destructor tears the forms down from last to first.
 */
#include "platform/classes/application.h"

#include "platform/classes/exception.h"
#include "platform/message_box.h"

namespace tarvex::gui {

TApplication::~TApplication() {
    // Forms go in the reverse order of their creation; each is hidden, then
    // told that it is being destroyed.
    while (!forms_.empty()) {
        // The form is reached before pop_back, so it stays alive through HideForm and DoDestroy;
        // popping then destroys it.
        TForm& form = *forms_.back();
        backend_.HideForm(form);
        form.DoDestroy();
        forms_.pop_back();
    }
}

void TApplication::Initialize() {
    backend_.Initialize();
}

void TApplication::Run() {
    // Does nothing when no form was ever created, or when Terminate ran before Run.
    if (mainForm_ != nullptr && !terminated_) {
        backend_.Run(*this, *mainForm_);
    }
}

void TApplication::Terminate() {
    // The flag makes backend_.Terminate run at most once, however often Terminate or Dispatch call
    // it.
    if (!terminated_) {
        terminated_ = true;
        backend_.Terminate();
    }
}

void TApplication::ShowForm(TForm& form) {
    // Capturing by reference is enough: Dispatch runs the handler before returning.
    Dispatch([&form] { form.DoShow(); });
}

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        const int answer = HandleException(error);
        // 0 means the report could not be shown, so the status becomes 217; since 0 is not kIdOk,
        // the run also ends. After Cancel the run ends with the status left as it was; OK goes on.
        if (answer == 0) {
            exitCode_ = kStatusAfterIgnoredError;
        }
        if (answer != kIdOk) {
            Terminate();
        }
    }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption,
                             std::uint32_t flags) {
    const int answer = backend_.ShowMessageBox(text, caption, flags);
    // The backend answers 0 when it could not show the box; that becomes an error rather than a
    // button.
    if (answer == 0) {
        throw EMessageBoxNotShown("The message box \"" + caption + "\" could not be shown");
    }
    return answer;
}

std::string TApplication::Title() const {
    std::string name = backend_.ExeName();
    // Example: "C:\apps\tarvex.exe" loses "C:\apps\", then ".exe", giving "tarvex". The folder
    // goes first, so a dot in a folder name is never taken for the extension.
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::string TApplication::ErrorReportText(const std::string& message) {
    std::string text = message;
    // An empty message becomes "." before the two lines of advice are appended.
    if (text.empty() || text.back() != '.') {
        text += '.';
    }
    return text + "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the "
                  "program.";
}

int TApplication::HandleException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    const std::string message = own != nullptr ? own->Message() : std::string(error.what());
    // Goes to the backend rather than MessageBox, so a report that cannot be shown returns 0
    // instead of throwing.
    return backend_.ShowMessageBox(ErrorReportText(message), Title(), kMbOkCancel | kMbIconError);
}

int TApplication::ExitAfterError(const std::exception& error) {
    // Any answer but Cancel, OK or 0 alike, gives 217.
    return HandleException(error) == kIdCancel ? 0 : kStatusAfterIgnoredError;
}

} // namespace tarvex::gui
