#include "app/program.h"

#include "app/command_line.h"
#include "forms/unit1.h"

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
    application.Initialize();
    if (args.empty()) {
        // Dialog mode: the loop returns when the application is terminated;
        // the form is destroyed with the application object.
        application.CreateForm(frmMain, platform.registry, platform.shell);
        application.Run();
        return 0;
    }
    return RunCommandLine(application, platform.registry, platform.shell, args);
}

} // namespace tarvex
