// Reading the ProgID an extension key names.
#pragma once

#include "platform/classes/registry.h"

#include <optional>
#include <string>

namespace tarvex {

// Opens the extension key read-only, reads its default value (the ProgID,
// as stored) and closes the key again. nullopt when the key cannot be
// opened; empty when the value is missing or empty, or holds a name the
// ANSI code page cannot spell exactly. A value that is no string raises
// ERegistryException.
std::optional<std::string> ReadProgIdOf(TRegistry& reg, const std::string& extensionKey);

} // namespace tarvex
