// The application object: owns the forms, runs the message loop through its
// backend, shows message boxes and reports errors that leave an event
// handler or the program body.
#pragma once

#include "platform/classes/exception.h"
#include "platform/classes/form.h"
#include "platform/gui_backend.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::gui {

// A message box that could not be shown: what it was to say reached no one,
// so the program must not go on as if it had.
class EMessageBoxNotShown : public Exception {
public:
    using Exception::Exception;
};

class TApplication {
public:
    explicit TApplication(GuiBackend& backend) : backend_(backend) {}
    // Destroys the forms: each is hidden, then its OnDestroy is raised.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Creates a form of class T (constructed with this application and args),
    // stores it in ref and keeps it; the first form becomes the main form.
    template <class T, class... Args> void CreateForm(T*& ref, Args&&... args) {
        auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
        ref = form.get();
        if (mainForm_ == nullptr) {
            mainForm_ = ref;
        }
        forms_.push_back(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until Terminate().
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Raises the form's OnShow the way the loop does when it makes a form
    // visible: an error goes to the error report.
    void ShowForm(TForm& form);
    // Runs an event handler; an error that leaves it goes to the error
    // report, and Cancel there ends the application, as does a report that
    // cannot be shown (ExitCode() then says so).
    void Dispatch(const std::function<void()>& handler);

    // Shows a modal message box and returns the button pressed; raises
    // EMessageBoxNotShown when the box could not be shown.
    int MessageBox(const std::string& text, const std::string& caption, std::uint32_t flags);

    // The program file's name without folder and extension.
    std::string Title() const;

    // The report of an unhandled error: an error box with OK and Cancel.
    // Returns the button pressed: IDOK (go on) or IDCANCEL (end the
    // program; also the close button and Esc), or 0 when the report could
    // not be shown.
    int HandleException(const std::exception& error);
    // The end of a run that an error left the program body through: the
    // report, then the exit status the run time gives after it, 217 after OK
    // and 0 after Cancel. A report that cannot be shown ends with 217 too:
    // only a user who saw the error can end the run with 0.
    int ExitAfterError(const std::exception& error);
    static constexpr int kStatusAfterIgnoredError = 217;
    // The exit status of a dialog run whose message loop has ended: 0, or
    // 217 when an error's report could not be shown.
    int ExitCode() const { return exitCode_; }
    // The text of that report for a message.
    static std::string ErrorReportText(const std::string& message);

    GuiBackend& Backend() const { return backend_; }

private:
    GuiBackend& backend_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    int exitCode_ = 0;
};

// The wait cursor for the lifetime of the object, however the handler ends.
class BusyCursor {
public:
    explicit BusyCursor(TApplication& app) : backend_(app.Backend()) { backend_.SetBusy(true); }
    ~BusyCursor() { backend_.SetBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    GuiBackend& backend_;
};

} // namespace tarvex::gui
