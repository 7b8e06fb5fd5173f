/*
 * Checks an association in three read-only steps (the extension key, the ProgID key and its
 * command key), returning false at the first step that fails.
 */
#include "assoc/association.h"
#include "assoc/extension_key.h"
#include "assoc/key_names.h"
#include "assoc/open_key_guard.h"

namespace tarvex {

bool IsAssociated(TRegistry& reg, std::string extension) {
    reg.SetRootKey(reg::kClassesRoot);
    const std::string extensionKey = ExtensionKeyPath(std::move(extension));
    if (!NamesExtensionKey(extensionKey)) {
        return false;
    }
    // Closes the command key if reading its value raises.
    OpenKeyGuard guard(reg);

    const auto progId = ReadProgIdPathOf(reg, extensionKey);
    if (!progId || progId->text.empty()) {
        return false;
    }

    if (!reg.OpenKeyReadOnly(*progId)) {
        return false;
    }
    // The ProgID key is opened only to prove that it exists. It is closed at once, so the next
    // path counts from the root.
    reg.CloseKey();

    // The command key is opened by its whole path from the root.
    if (!reg.OpenKeyReadOnly(NativePath{progId->text + "\\shell\\open\\command"})) {
        return false;
    }
    const std::string openCommand = reg.ReadNativeString("");
    reg.CloseKey();
    // A command key whose value is empty or missing counts as not associated.
    return !openCommand.empty();
}

} // namespace tarvex
