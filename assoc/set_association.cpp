#include "assoc/association.h"
#include "assoc/key_names.h"
#include "assoc/open_key_guard.h"

#include <array>
#include <utility>

namespace tarvex {

AssociationValues ValuesOf(const FileType& type) {
    return {std::string(type.progId), std::string(type.description), std::string(type.iconPath),
            std::string(kVerbText), std::string(kOpenCommand)};
}

bool SetAssociation(TRegistry& reg, std::string extension, std::string progId,
                    std::string description, std::string verbText, std::string openCommand,
                    std::string iconPath) {
    return SetAssociation(reg, std::move(extension),
                          AssociationValues{std::move(progId), std::move(description),
                                            std::move(iconPath), std::move(verbText),
                                            std::move(openCommand)});
}

bool SetAssociation(TRegistry& reg, std::string extension, const AssociationValues& values) {
    reg.SetRootKey(reg::kClassesRoot);
    const std::string extensionKey = ExtensionKeyPath(std::move(extension));
    const std::string& progId = values.progId;
    if (!NamesExtensionKey(extensionKey) || !ProgIdKeyName(progId)) {
        return false; // would write below another key, or at the root itself
    }
    OpenKeyGuard guard(reg);

    // Each key is opened whole from the root, written and closed before the
    // next; the icon goes before the verb and the command.
    const std::array<std::pair<std::string, const std::string*>, 5> steps{{
        {extensionKey, &values.progId},
        {progId, &values.description},
        {progId + "\\DefaultIcon", &values.iconPath},
        {progId + "\\shell\\open", &values.verbText},
        {progId + "\\shell\\open\\command", &values.openCommand},
    }};
    for (const auto& [path, text] : steps) {
        // Nothing is written through a link: the opening refuses a path that
        // runs through one, and a link at the path's end is opened as itself.
        if (!reg.OpenKey(path, true) || reg.CurrentKeyIsLink()) {
            return false;
        }
        reg.WriteString("", *text);
        reg.CloseKey();
    }
    return true;
}

} // namespace tarvex
