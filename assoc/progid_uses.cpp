#include "assoc/progid_uses.h"

#include "assoc/extension_key.h"

#include <vector>

namespace tarvex {

namespace {

// A root key name the shell could look up as a file's extension: it begins
// with "." and holds no zero character. The shell looks extensions up by C
// strings, which end at a zero and so never reach a key whose name holds
// one.
bool IsExtensionKeyName(const std::string& name) {
    return !name.empty() && name.front() == '.' && name.find('\0') == std::string::npos;
}

} // namespace

ResolvedName ProgIdUses::Read(TRegistry& reg, const NativePath& extensionKey) {
    try {
        const auto path = ReadProgIdPathOf(reg, extensionKey);
        if (!path) {
            return {ResolvedName::Kind::Unknown, {}}; // there, but not to be read
        }
        if (path->text.empty()) {
            return {ResolvedName::Kind::None, {}};
        }
        return {ResolvedName::Kind::Key,
                reg.UpcaseKeyName(path->text.substr(0, path->text.find('\\')))};
    } catch (const ERegistryDataTypeException&) {
        return {ResolvedName::Kind::None, {}}; // a value that is no string names no key
    } catch (const ERegistryException&) {
        return {ResolvedName::Kind::Unknown, {}}; // data not fetched might name any key
    }
}

std::optional<std::string> ProgIdUses::IndexName(TRegistry& reg, const std::string& extensionKey) {
    const auto native = reg.Native(extensionKey);
    if (!native) {
        return std::nullopt;
    }
    return reg.UpcaseKeyName(native->text);
}

void ProgIdUses::Build(TRegistry& reg, const std::optional<std::string>& except) {
    built_ = true;
    std::vector<std::string> names;
    complete_ = reg.GetNativeKeyNames(names); // the root's subkeys: no key is open
    constexpr std::size_t kKeysBetweenProgress = 256;
    std::size_t sinceProgress = 0;
    for (const std::string& name : names) {
        if (progress_ && ++sinceProgress == kKeysBetweenProgress) {
            sinceProgress = 0;
            progress_();
        }
        if (!IsExtensionKeyName(name)) {
            continue;
        }
        // The extension key being removed is not read: the caller tells
        // what became of it (Forget or Reread).
        std::string indexName = reg.UpcaseKeyName(name);
        if (indexName != except) {
            byExtension_[std::move(indexName)] = Read(reg, NativePath{name});
        }
    }
}

bool ProgIdUses::UsedElsewhere(TRegistry& reg, const std::string& progIdName,
                               const std::string& exceptExtensionKey) {
    const auto except = IndexName(reg, exceptExtensionKey);
    if (!built_) {
        Build(reg, except);
    }
    const auto progId = IndexName(reg, progIdName);
    if (!complete_ || !progId) {
        return true;
    }
    for (const auto& [extension, resolved] : byExtension_) {
        if (extension == except) {
            continue;
        }
        if (resolved.kind == ResolvedName::Kind::Unknown ||
            (resolved.kind == ResolvedName::Kind::Key && resolved.top == *progId)) {
            return true;
        }
    }
    return false;
}

void ProgIdUses::Forget(TRegistry& reg, const std::string& extensionKey) {
    if (const auto name = IndexName(reg, extensionKey)) {
        byExtension_.erase(*name);
    }
}

void ProgIdUses::Reread(TRegistry& reg, const std::string& extensionKey) {
    if (!built_) {
        return;
    }
    const auto native = reg.Native(extensionKey);
    if (native && IsExtensionKeyName(native->text)) {
        byExtension_[reg.UpcaseKeyName(native->text)] = Read(reg, *native);
    }
}

} // namespace tarvex
