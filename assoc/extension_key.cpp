#include "assoc/extension_key.h"

namespace tarvex {

std::optional<std::string> ReadProgIdOf(TRegistry& reg, const std::string& extensionKey) {
    if (!reg.OpenKeyReadOnly(extensionKey)) {
        return std::nullopt;
    }
    std::string progId = reg.ReadString("");
    reg.CloseKey();
    return progId;
}

} // namespace tarvex
