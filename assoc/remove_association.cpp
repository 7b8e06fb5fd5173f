#include "assoc/association.h"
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

// True when an extension key other than 'extensionKey' names the same
// ProgID: removing the ProgID's tree would break that extension too.
bool ProgIdNamedElsewhere(TRegistry& reg, const std::string& progIdName,
                          const std::string& extensionKey) {
    for (const std::string& name : reg.GetKeyNames()) { // the root's subkeys
        if (name.empty() || name.front() != '.' || SameKeyName(name, extensionKey)) {
            continue;
        }
        if (!reg.OpenKeyReadOnly(name)) {
            continue;
        }
        std::string named;
        try {
            named = reg.ReadString("");
        } catch (const ERegistryException&) {
            // A value that is no string names no ProgID; it is that
            // extension's business, not this removal's.
        }
        reg.CloseKey();
        const auto other = ProgIdKeyName(named);
        if (other && SameKeyName(*other, progIdName)) {
            return true;
        }
    }
    return false;
}

} // namespace

void DeleteKeyTree(TRegistry& reg, const std::string& path) {
    if (path.empty()) {
        return; // an empty path names the root itself
    }
    if (!reg.OpenKey(path, false)) {
        return;
    }
    const std::vector<std::string> subKeys = reg.GetKeyNames();
    for (const std::string& name : subKeys) {
        reg.CloseKey();
        DeleteKeyTree(reg, path + "\\" + name);
    }
    reg.CloseKey();
    reg.DeleteKey(path);
}

bool RemoveAssociation(TRegistry& reg, std::string extension) {
    const std::string extensionKey = ExtensionKeyPath(std::move(extension));
    reg.SetRootKey(reg::HKEY_CLASSES_ROOT);
    if (!NamesExtensionKey(extensionKey)) {
        return false;
    }
    OpenKeyGuard guard(reg);

    if (!reg.OpenKeyReadOnly(extensionKey)) {
        return false;
    }
    const std::string progId = reg.ReadString("");
    reg.CloseKey();
    const auto progIdName = ProgIdKeyName(progId);
    if (!progIdName) {
        return false; // no ProgID, or one that names no key of its own
    }

    if (!reg.OpenKeyReadOnly(progId)) {
        // No ProgID key: only an extension key without subkeys goes.
        return reg.DeleteKey(extensionKey);
    }
    reg.CloseKey();

    if (ProgIdNamedElsewhere(reg, *progIdName, extensionKey)) {
        DeleteKeyTree(reg, extensionKey);
        reg.DeleteKey(extensionKey);
        return !KeyExists(reg, extensionKey);
    }

    DeleteKeyTree(reg, progId);
    reg.DeleteKey(progId);
    DeleteKeyTree(reg, extensionKey);
    reg.DeleteKey(extensionKey);
    return !KeyExists(reg, progId) && !KeyExists(reg, extensionKey);
}

} // namespace tarvex
