/*
 * Runs command-line mode. RunCommandLine makes one TRegistry over the raw registry and one
 * CommandLine whose strings every argument shares, then hands each argument in turn to
 * HandleArgument. HandleArgument stores the switch and extension in those strings and dispatches
 * on the switch's second character to Check, SetSwitch or UnsetSwitch, which read the values back
 * from there. RoutineExtension gives the routines their text for the stored extension.
 */
#include "app/command_line.h"

#include "app/named_texts.h"
#include "app/show_msg.h"
#include "app/switches.h"
#include "assoc/association.h"

#include <memory>

namespace tarvex {

namespace {

void Check(CommandLine& cmd) {
    const std::string& extension = cmd.strings.extension;
    // The routine gets RoutineExtension's text, so an inexact argument always reports NOT
    // registered, because its "\" fails NamesExtensionKey, while the message shows the converted
    // extension.
    if (IsAssociated(cmd.reg, RoutineExtension(cmd))) {
        ShowMsg(cmd.app, cid_info(),
                "Extension '" + extension + "' is REGISTERED with Quorven IDE.");
    } else {
        ShowMsg(cmd.app, cid_warn(),
                "Extension '" + extension + "' is NOT registered with Quorven IDE.");
    }
}

} // namespace

std::string RoutineExtension(const CommandLine& cmd) {
    // Example: "pas" stays "pas" when exact, and becomes "\pas" otherwise; ExtensionKeyPath turns
    // that into ".\pas", which holds a "\" and so names no extension key.
    return cmd.exact ? cmd.strings.extension : "\\" + cmd.strings.extension;
}

void HandleArgument(CommandLine& cmd, const std::string& argument, std::size_t position,
                    bool exact) {
    cmd.exact = exact;
    cmd.strings.switchText = argument.substr(0, 2);
    // Both texts are stored before the length checks, so even an invalid argument replaces the
    // previous ones. "-cpas" gives "-c" and "pas", while "-c" gives an empty extension.
    cmd.strings.extension = argument.size() > 2 ? argument.substr(2) : std::string();

    if (argument.size() < 2) {
        ShowMsg(cmd.app, cid_error(), "Invalid parameter: " + argument);
        return;
    }
    // Of the two-character arguments, only "-h" does something; any other, such as "-c", only
    // warns.
    if (argument.size() == 2) {
        if (argument == "-h") {
            ShowMsg(cmd.app, cid_help(), chelpmsg());
        } else {
            ShowMsg(cmd.app, cid_warn(),
                    "Parameter #" + std::to_string(position) + " (" + argument + ") has no value.");
        }
        return;
    }
    // Only the action letter is looked at; any character may stand before it.
    switch (cmd.strings.switchText[1]) {
    case 'c':
        Check(cmd);
        break;
    case 's':
        SetSwitch(cmd);
        break;
    case 'u':
        UnsetSwitch(cmd);
        break;
    default:
        ShowMsg(cmd.app, cid_error(), "Invalid parameter: " + cmd.strings.switchText);
        break;
    }
}

int RunCommandLine(gui::TApplication& app, reg::RawRegistry& registry, ShellNotifier& shell,
                   const std::vector<CommandArgument>& args) {
    ProgramStrings strings;
    auto reg = std::make_unique<TRegistry>(registry);
    try {
        CommandLine cmd{app, shell, *reg, strings};
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Positions are counted from 1 for the warning text.
            HandleArgument(cmd, args[i].text, i + 1, args[i].exact);
        }
    } catch (const std::exception& error) {
        // The remaining arguments are not handled; the run ends when the
        // report is closed.
        return app.ExitAfterError(error);
    }
    // The registry object is released before Terminate; on the error path, the unique_ptr frees it
    // when the function returns.
    reg.reset();
    app.Terminate();
    return 0;
}

} // namespace tarvex
