#include "app/program.h"

#include "app/command_line.h"
#include "forms/unit1.h"

#include <exception>

namespace tarvex {

int RunProgram(const Platform& platform, const std::vector<std::string>& args) {
    std::vector<CommandArgument> exact;
    exact.reserve(args.size());
    for (const std::string& arg : args) {
        exact.push_back({arg, true});
    }
    return RunProgramWith(platform, exact);
}

int RunProgramWith(const Platform& platform, const std::vector<CommandArgument>& args) {
    gui::TApplication application(platform.gui);
    try {
        application.Initialize();
        if (args.empty()) {
            // Dialog mode: the loop returns when the application is
            // terminated; the form is destroyed with the application object.
            // An error in an event handler goes to the error report inside
            // the loop; one that keeps the loop from starting (the window
            // cannot be made) ends the run here, like an error on the
            // command line.
            application.CreateForm(frmMain, platform.registry, platform.shell);
            application.Run();
            return application.ExitCode();
        }
        return RunCommandLine(application, platform.registry, platform.shell, args);
    } catch (const std::exception& error) {
        return application.ExitAfterError(error);
    }
}

} // namespace tarvex
