#include "assoc/association.h"
#include "assoc/extension_key.h"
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

// What the current key's default value says about a ProgID.
enum class Naming { No, Yes, Unknown };

Naming DefaultValueNames(TRegistry& reg, const std::string& progIdName) {
    std::uint32_t type = reg::REG_NONE;
    std::uint32_t size = 0;
    if (!reg.GetDataInfo("", &type, &size) || size == 0 ||
        (type != reg::REG_SZ && type != reg::REG_EXPAND_SZ)) {
        return Naming::No; // no value, or one that is no string, names no ProgID
    }
    try {
        const auto named = ProgIdKeyName(reg.ReadString(""));
        return named && SameKeyName(*named, progIdName) ? Naming::Yes : Naming::No;
    } catch (const ERegistryException&) {
        return Naming::Unknown; // the text could not be fetched
    }
}

// True unless every other extension key (a subkey of the root whose name
// begins with ".") could be read and none names the ProgID. Deleting the
// ProgID's tree while another extension still names it would break that
// extension too, so a look-up that cannot be completed keeps the ProgID.
bool ProgIdMayBeNamedElsewhere(TRegistry& reg, const std::string& progIdName,
                               const std::string& extensionKey) {
    std::vector<std::string> names;
    if (!reg.GetKeyNames(names)) { // the root's subkeys: no key is open
        return true;
    }
    for (const std::string& name : names) {
        if (name.empty() || name.front() != '.' || SameKeyName(name, extensionKey)) {
            continue;
        }
        if (!reg.OpenKeyReadOnly(name)) {
            return true;
        }
        const Naming naming = DefaultValueNames(reg, progIdName);
        reg.CloseKey();
        if (naming != Naming::No) {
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

    const auto stored = ReadProgIdOf(reg, extensionKey);
    if (!stored) {
        return false;
    }
    const std::string& progId = *stored;
    const auto progIdName = ProgIdKeyName(progId);
    if (!progIdName) {
        return false; // no ProgID, or one that names no key of its own
    }

    if (!reg.OpenKeyReadOnly(progId)) {
        // No ProgID key: only an extension key without subkeys goes.
        return reg.DeleteKey(extensionKey);
    }
    reg.CloseKey();

    if (ProgIdMayBeNamedElsewhere(reg, *progIdName, extensionKey)) {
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
