#include "assoc/extension_key.h"

namespace tarvex {

std::optional<std::string> ReadProgIdOf(TRegistry& reg, const std::string& extensionKey) {
    if (!reg.OpenKeyReadOnly(extensionKey)) {
        return std::nullopt;
    }
    RegText progId = reg.ReadText("");
    reg.CloseKey();
    // A name the code page cannot spell exactly would open another key than
    // the one the value names (best fit): it names none.
    return progId.exact ? std::move(progId.text) : std::string();
}

} // namespace tarvex
