#include "assoc/key_names.h"

#include <algorithm>
#include <cctype>

namespace tarvex {

std::string ExtensionKeyPath(std::string extension) {
    if (extension.empty() || extension.front() != '.') {
        extension.insert(extension.begin(), '.');
    }
    return extension;
}

bool NamesExtensionKey(const std::string& extensionKeyPath) {
    return !extensionKeyPath.empty() && extensionKeyPath.find('\\') == std::string::npos;
}

std::optional<std::string> ProgIdKeyName(const std::string& progId) {
    std::string name = progId;
    if (!name.empty() && name.front() == '\\') {
        name.erase(0, 1);
    }
    if (name.empty() || name.front() == '\\' || name.back() == '\\' ||
        name.find("\\\\") != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

bool SameKeyName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace tarvex
