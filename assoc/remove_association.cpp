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

    const auto stored = ReadProgIdOf(reg, extensionKey);
    if (!stored) {
        return false;
    }
    const auto progId = ProgIdKeyName(*stored);
    if (!progId) {
        return false; // no ProgID, or one that names no key of its own
    }

    if (!reg.OpenKeyReadOnly(*progId)) {
        // No ProgID key: only an extension key without subkeys goes.
        const bool gone = reg.DeleteKey(extensionKey);
        if (gone) {
            uses.Forget(extensionKey);
        }
        return gone;
    }
    reg.CloseKey();

    // Only a ProgID of our own goes, and only when no other extension key
    // still resolves to it: another program's ProgID, or a system key that
    // an extension key happens to name, is never ours to delete.
    const bool deleteProgId =
        IsTarvexProgId(*progId) && !uses.UsedElsewhere(reg, *progId, extensionKey);
    // Each single deletion after a tree deletion takes a key that refuses to
    // be opened with full access (so the tree deletion skipped it) but may
    // still be deleted, having no subkeys.
    if (deleteProgId) {
        DeleteKeyTree(reg, *progId);
        reg.DeleteKey(*progId);
    }
    DeleteKeyTree(reg, extensionKey);
    reg.DeleteKey(extensionKey);

    const bool extensionGone = !KeyExists(reg, extensionKey);
    if (extensionGone) {
        uses.Forget(extensionKey);
    } else {
        uses.Reread(reg, extensionKey);
    }
    return extensionGone && !(deleteProgId && KeyExists(reg, *progId));
}

bool RemoveAssociation(TRegistry& reg, std::string extension) {
    ProgIdUses uses;
    return RemoveAssociation(reg, std::move(extension), uses);
}

} // namespace tarvex
