// Command-line mode: each argument is split into its switch (the first two
// characters) and its extension (the rest) and handled in order, with at
// most one message box each.
#pragma once

#include "platform/classes/application.h"
#include "platform/classes/registry.h"
#include "platform/platform.h"
#include "platform/shell.h"

#include <string>
#include <vector>

namespace tarvex {

// Texts that live for the whole command-line run. The switch and the
// extension are those of the argument last handled; the other five are the
// values the last -s handed to the set routine.
struct ProgramStrings {
    std::string switchText;
    std::string extension;
    std::string progId;
    std::string description;
    std::string verbText;
    std::string openCommand;
    std::string iconPath;
};

struct CommandLine {
    gui::TApplication& app;
    ShellNotifier& shell;
    TRegistry& reg;
    ProgramStrings& strings;
    // Whether the argument being handled is spelt exactly in the code page.
    bool exact = true;
};

// The extension of the argument being handled as the routines are to get
// it. An argument the code page cannot spell exactly names no key: the
// routines get a text holding "\", which names no extension key (check
// false, set fails, remove deletes nothing), while messages show the
// extension as converted, with "?" for what the code page lacks.
std::string RoutineExtension(const CommandLine& cmd);

// Handles the argument at 'position' (counted from 1); exact as in
// CommandArgument. A registry error passes out uncaught.
void HandleArgument(CommandLine& cmd, const std::string& argument, std::size_t position,
                    bool exact = true);

// Handles all arguments in order with one registry object, then terminates
// the application. A registry error ends the run at its argument with the
// application's error report: status 217 after OK, 0 otherwise.
int RunCommandLine(gui::TApplication& app, reg::RawRegistry& registry, ShellNotifier& shell,
                   const std::vector<CommandArgument>& args);

} // namespace tarvex
