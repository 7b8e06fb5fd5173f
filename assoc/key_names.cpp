#include "assoc/key_names.h"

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
    // advapi32 reads a key path only up to a zero byte, so a ProgID holding
    // one would name a key other than the one it spells.
    if (name.empty() || name.front() == '\\' || name.back() == '\\' ||
        name.find("\\\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

const FileType* TableTypeOfProgId(TRegistry& reg, const NativePath& path) {
    const std::string name = reg.UpcaseKeyName(path.text);
    for (const FileType& type : kFileTypes) {
        if (reg.UpcaseKeyName(std::string(type.progId)) == name) {
            return &type;
        }
    }
    return nullptr;
}

} // namespace tarvex
