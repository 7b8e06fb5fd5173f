#include "assoc/association.h"
#include "assoc/key_names.h"
#include "assoc/open_key_guard.h"

#include <array>
#include <utility>

namespace tarvex {

bool SetAssociation(TRegistry& reg, std::string extension, std::string progId,
                    std::string description, std::string verbText, std::string openCommand,
                    std::string iconPath) {
    reg.SetRootKey(reg::HKEY_CLASSES_ROOT);
    const std::string extensionKey = ExtensionKeyPath(std::move(extension));
    if (!NamesExtensionKey(extensionKey) || !ProgIdKeyName(progId)) {
        return false; // would write below another key, or at the root itself
    }
    OpenKeyGuard guard(reg);

    // Each key is opened whole from the root, written and closed before the
    // next; the icon goes before the verb and the command.
    const std::array<std::pair<std::string, const std::string*>, 5> steps{{
        {extensionKey, &progId},
        {progId, &description},
        {progId + "\\DefaultIcon", &iconPath},
        {progId + "\\shell\\open", &verbText},
        {progId + "\\shell\\open\\command", &openCommand},
    }};
    for (const auto& [path, text] : steps) {
        if (!reg.OpenKey(path, true)) {
            return false;
        }
        reg.WriteString("", *text);
        reg.CloseKey();
    }
    return true;
}

} // namespace tarvex
