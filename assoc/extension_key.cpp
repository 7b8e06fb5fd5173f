/*
 * Reads an extension key's ProgID and turns it into the key path that the registry would open.
 * Both overloads close any key they open.
 */
#include "assoc/extension_key.h"

#include "assoc/open_key_guard.h"
#include "platform/key_path.h"

namespace tarvex {

std::string NamedKeyPath(const std::string& nativeText) {
    std::string path;
    // The text is cut at its first zero before it is split, so "\A\\B\" gives "A\B".
    for (const std::string& name : reg::KeyPathNames(nativeText.substr(0, nativeText.find('\0')))) {
        path += (path.empty() ? "" : "\\") + name;
    }
    return path;
}

std::optional<NativePath> ReadProgIdPathOf(TRegistry& reg, const NativePath& extensionKey) {
    if (!reg.OpenKeyReadOnly(extensionKey)) {
        return std::nullopt;
    }
    // The guard is made only after the open succeeds, so the key is closed even when the read
    // raises.
    const OpenKeyGuard closed(reg); // also when the read raises
    return NativePath{NamedKeyPath(reg.ReadNativeString(""))};
}

std::optional<NativePath> ReadProgIdPathOf(TRegistry& reg, const std::string& extensionKey) {
    const auto native = reg.Native(extensionKey);
    if (!native) {
        return std::nullopt;
    }
    return ReadProgIdPathOf(reg, *native);
}

} // namespace tarvex
