#include "assoc/progid_uses.h"

#include "assoc/key_names.h"
#include "platform/ascii.h"

#include <vector>

namespace tarvex {

ResolvedName ResolveKeyPath(const std::string& text, bool exact) {
    const std::string path = text.substr(0, text.find('\0'));
    if (!exact || !IsAscii(path)) {
        return {ResolvedName::Kind::Unknown, {}};
    }
    const std::size_t start = path.find_first_not_of('\\');
    if (start == std::string::npos) {
        return {ResolvedName::Kind::None, {}};
    }
    const std::size_t end = path.find('\\', start);
    return {ResolvedName::Kind::Key,
            FoldedKeyName(path.substr(start, end == std::string::npos ? end : end - start))};
}

ResolvedName ProgIdUses::Read(TRegistry& reg, const std::string& extensionKey) {
    if (!reg.OpenKeyReadOnly(extensionKey)) {
        return {ResolvedName::Kind::Unknown, {}};
    }
    ResolvedName resolved;
    try {
        const RegText value = reg.ReadText("");
        resolved = ResolveKeyPath(value.text, value.exact);
    } catch (const ERegistryDataTypeException&) {
        resolved = {ResolvedName::Kind::None, {}}; // a value that is no string names no key
    } catch (const ERegistryException&) {
        resolved = {ResolvedName::Kind::Unknown, {}}; // data not fetched might name any key
    }
    reg.CloseKey();
    return resolved;
}

void ProgIdUses::Build(TRegistry& reg, const std::string& except) {
    built_ = true;
    std::vector<std::string> names;
    complete_ = reg.GetKeyNames(names); // the root's subkeys: no key is open
    constexpr std::size_t kKeysBetweenProgress = 256;
    std::size_t sinceProgress = 0;
    for (const std::string& name : names) {
        if (progress_ && ++sinceProgress == kKeysBetweenProgress) {
            sinceProgress = 0;
            progress_();
        }
        // The extension key being removed is not read: the caller tells
        // what became of it (Forget or Reread). A name holding a zero
        // character is no extension: the shell looks extensions up by C
        // strings, which end at the zero and so never reach that key.
        if (!name.empty() && name.front() == '.' && name.find('\0') == std::string::npos &&
            !SameKeyName(name, except)) {
            byExtension_[FoldedKeyName(name)] = Read(reg, name);
        }
    }
}

bool ProgIdUses::UsedElsewhere(TRegistry& reg, const std::string& progIdName,
                               const std::string& exceptExtensionKey) {
    if (!built_) {
        Build(reg, exceptExtensionKey);
    }
    if (!complete_) {
        return true;
    }
    const std::string progId = ResolveKeyPath(progIdName).top;
    const std::string except = FoldedKeyName(exceptExtensionKey);
    for (const auto& [extension, resolved] : byExtension_) {
        if (extension == except) {
            continue;
        }
        if (resolved.kind == ResolvedName::Kind::Unknown ||
            (resolved.kind == ResolvedName::Kind::Key && resolved.top == progId)) {
            return true;
        }
    }
    return false;
}

void ProgIdUses::Forget(const std::string& extensionKey) {
    byExtension_.erase(FoldedKeyName(extensionKey));
}

void ProgIdUses::Reread(TRegistry& reg, const std::string& extensionKey) {
    if (built_) {
        byExtension_[FoldedKeyName(extensionKey)] = Read(reg, extensionKey);
    }
}

} // namespace tarvex
