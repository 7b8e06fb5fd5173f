// Reading the ProgID an extension key names.
#pragma once

#include "platform/classes/registry.h"

#include <optional>
#include <string>

namespace tarvex {

// The key path a text read from the registry names when the registry (and
// the shell, through it) opens it from HKEY_CLASSES_ROOT: the text up to its
// first zero, its names between "\" with the empty ones skipped (leading,
// doubled and trailing "\"), joined by single "\". Empty when it names no
// key. Works on the registry's own spelling.
std::string NamedKeyPath(const std::string& nativeText);

// Opens the extension key read-only, reads its default value (the ProgID)
// in the registry's own spelling, closes the key again and gives the key
// path the value names (NamedKeyPath): the check, the refresh, the removal
// and the ownership look-up all read an extension's value this way.
// nullopt when the key cannot be opened; an empty path when the value is
// missing, empty or names no key. A value that is no string, or whose data
// cannot be fetched, raises ERegistryException.
std::optional<NativePath> ReadProgIdPathOf(TRegistry& reg, const NativePath& extensionKey);
std::optional<NativePath> ReadProgIdPathOf(TRegistry& reg, const std::string& extensionKey);

} // namespace tarvex
