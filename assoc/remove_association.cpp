#include "assoc/association.h"
#include "assoc/extension_key.h"
#include "assoc/file_types.h"
#include "assoc/key_names.h"
#include "assoc/open_key_guard.h"

namespace tarvex {

namespace {

// True when the key at path can be opened read-only; closes it again.
bool KeyExists(TRegistry& reg, const std::string& path) {
    const bool exists = reg.OpenKeyReadOnly(path);
    reg.CloseKey();
    return exists;
}

} // namespace

bool RemoveAssociation(TRegistry& reg, std::string extension, ProgIdUses& uses) {
    const std::string extensionKey = ExtensionKeyPath(std::move(extension));
    reg.SetRootKey(reg::kClassesRoot);
    if (!NamesExtensionKey(extensionKey)) {
        return false;
    }
    OpenKeyGuard guard(reg);

    const auto progId = ReadProgIdPathOf(reg, extensionKey);
    if (!progId || progId->text.empty()) {
        return false; // no ProgID, or one that names no key
    }

    if (!reg.OpenKeyReadOnly(*progId)) {
        // No ProgID key: only an extension key without subkeys goes.
        const bool gone = reg.DeleteKey(extensionKey);
        if (gone) {
            uses.Forget(reg, extensionKey);
        }
        return gone;
    }
    reg.CloseKey();

    // Only a ProgID of our own goes, and only when no other extension key
    // still resolves to it: another program's ProgID, or a system key that
    // an extension key happens to name, is never ours to delete. Ours is
    // deleted by the table's own spelling of its name.
    const FileType* ours = TableTypeOfProgId(reg, *progId);
    const std::string ourProgId = ours != nullptr ? std::string(ours->progId) : std::string();
    const bool deleteProgId = ours != nullptr && !uses.UsedElsewhere(reg, ourProgId, extensionKey);
    // Each single deletion after a tree deletion takes a key that refuses to
    // be opened with full access (so the tree deletion skipped it) but may
    // still be deleted, having no subkeys.
    if (deleteProgId) {
        DeleteKeyTree(reg, ourProgId);
        reg.DeleteKey(ourProgId);
    }
    DeleteKeyTree(reg, extensionKey);
    reg.DeleteKey(extensionKey);

    const bool extensionGone = !KeyExists(reg, extensionKey);
    if (extensionGone) {
        uses.Forget(reg, extensionKey);
    } else {
        uses.Reread(reg, extensionKey);
    }
    return extensionGone && !(deleteProgId && KeyExists(reg, ourProgId));
}

bool RemoveAssociation(TRegistry& reg, std::string extension) {
    ProgIdUses uses;
    return RemoveAssociation(reg, std::move(extension), uses);
}

} // namespace tarvex
