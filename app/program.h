// The program body: initialises the application object, then either shows
// the main dialog (no argument) or works through the command-line arguments.
// Returns the process's exit status.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

namespace tarvex {

int RunProgram(const Platform& platform, const std::vector<std::string>& args);

} // namespace tarvex
