// The -s and -u switches: they act only on an extension that holds one of the
// seven tokens, and report their outcome in one box.
#pragma once

#include "app/command_line.h"

namespace tarvex {

// Sets the association of the first file type whose token occurs in the
// extension, under the extension as typed.
void SetSwitch(CommandLine& cmd);
// Removes the association of the extension as typed, when it holds a token
// and is associated.
void UnsetSwitch(CommandLine& cmd);

} // namespace tarvex
