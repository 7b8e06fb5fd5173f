// How extension texts and ProgIDs become key paths under HKEY_CLASSES_ROOT,
// and the checks that keep outside text from naming any other key.
#pragma once

#include "assoc/file_types.h"
#include "platform/classes/registry.h"

#include <optional>
#include <string>

namespace tarvex {

// The extension key's path: the text with one "." put in front when its
// first character is not one. Nothing else is changed.
std::string ExtensionKeyPath(std::string extension);

// True when an extension key path names a key directly under the root: it
// holds no "\" (a "\" would reach below another key, or count from the
// root). Empty texts name nothing.
bool NamesExtensionKey(const std::string& extensionKeyPath);

// The ProgID read from an extension key as the name of the key it stands
// for: one leading "\" dropped (a path from the root). nullopt when it names
// no key of its own: empty, holding an empty name between two "\" or at its
// end, or holding a zero byte. "A\B" names the key B below A.
std::optional<std::string> ProgIdKeyName(const std::string& progId);

// The file type of the table whose ProgID the path names, names compared as
// the registry compares them; null for any other key (a key inside a
// ProgID's tree included).
const FileType* TableTypeOfProgId(TRegistry& reg, const NativePath& path);

} // namespace tarvex
