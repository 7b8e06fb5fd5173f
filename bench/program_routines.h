// The program's own routines as the benchmark calls them, kept apart from
// <windows.h>, whose macros share names with the registry object's
// constants.
#pragma once

#include "platform/raw_registry.h"

#include <string>

namespace tarvex::bench {

// DeleteKeyTree over a registry object rooted at HKEY_CURRENT_USER.
void DeleteTreeUnderCurrentUser(reg::RawRegistry& api, const std::string& path);

// Sets the association of .qpi, then times its removal; false when either
// failed.
bool SetThenTimeRemove(reg::RawRegistry& api, double* milliseconds);

// Sets all seven associations, shows the dialog (its refresh ticks the
// seven boxes), unticks them all and times Apply, which removes all seven.
// The windows and boxes are the windowless backend's: only the program's
// own work is timed. False when the seven were not all removed.
bool SetAllThenTimeApplyRemovingAll(reg::RawRegistry& api, double* milliseconds);

// Sets the association of .qpi, then times the command line "-u.qpi" (the
// check and the removal; its box answered at once). False when the removal
// did not succeed.
bool SetThenTimeUnset(reg::RawRegistry& api, double* milliseconds);

} // namespace tarvex::bench
