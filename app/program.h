// The program body: initialises the application object, then either shows
// the main dialog (no argument) or works through the command-line arguments.
// Returns the process's exit status.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

namespace tarvex {

int RunProgram(const Platform& platform, const std::vector<std::string>& args);
// The same with the arguments as the platform took them from the command
// line, each telling whether the code page spells it exactly.
int RunProgramWith(const Platform& platform, const std::vector<CommandArgument>& args);

} // namespace tarvex
