// The program's own routines as the benchmark calls them, kept apart from
// <windows.h>, whose macros share names with the registry object's
// constants.
#pragma once

#include "platform/registry/raw_registry.h"

#include <string>

namespace tarvex::bench {

// DeleteKeyTree over a registry object rooted at HKEY_CURRENT_USER.
void DeleteTreeUnderCurrentUser(reg::RawRegistry& api, const std::string& path);

// Sets the association of .qpi, then times its removal; false when either
// failed.
bool SetThenTimeRemove(reg::RawRegistry& api, double* milliseconds);

} // namespace tarvex::bench
