// How extension texts and ProgIDs become key paths under HKEY_CLASSES_ROOT,
// and the checks that keep outside text from naming any other key.
#pragma once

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

// Registry key names compare without regard to letter case.
bool SameKeyName(const std::string& a, const std::string& b);
// A key name with its ASCII letters folded to lower case, for comparing and
// indexing names.
std::string FoldedKeyName(std::string name);

} // namespace tarvex
