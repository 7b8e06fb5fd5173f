// Which extension keys of HKEY_CLASSES_ROOT name a ProgID. Removing an
// association deletes the ProgID's tree only when no other extension key
// still resolves to it or into it; this index answers that from one pass
// over the root's extension keys, however many removals ask.
#pragma once

#include "platform/classes/registry.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tarvex {

// What an extension key's value names when the registry opens it as a key
// path from HKEY_CLASSES_ROOT.
struct ResolvedName {
    enum class Kind {
        None,    // no key: no string, or no name before its first zero
        Key,     // the root key 'top' or a key inside its tree
        Unknown, // cannot be told: the key or its value could not be read
    };
    Kind kind = Kind::None;
    std::string top; // the first name, as the registry compares names (upcased)
    bool operator==(const ResolvedName&) const = default;
};

class ProgIdUses {
public:
    // Called now and then while the pass reads the root's extension keys,
    // so that a caller with a window can keep it painted.
    using Progress = std::function<void()>;
    ProgIdUses() = default;
    explicit ProgIdUses(Progress progress) : progress_(std::move(progress)) {}

    // True when an extension key other than exceptExtensionKey names the
    // ProgID key (a single key name) or a key inside its tree, names
    // compared as the registry compares them, or when that cannot be ruled
    // out: the root's list, an extension key or its value could not be
    // read. The first call reads every extension key once.
    bool UsedElsewhere(TRegistry& reg, const std::string& progIdName,
                       const std::string& exceptExtensionKey);

    // The caller removed this extension key.
    void Forget(TRegistry& reg, const std::string& extensionKey);
    // The caller wrote this extension key, or failed to remove the one it
    // asked about: it is read again, once the index exists.
    void Reread(TRegistry& reg, const std::string& extensionKey);

private:
    void Build(TRegistry& reg, const std::optional<std::string>& except);
    static ResolvedName Read(TRegistry& reg, const NativePath& extensionKey);
    // The index's name for an extension key given in the code page: its
    // registry spelling upcased; nullopt when it has none.
    static std::optional<std::string> IndexName(TRegistry& reg, const std::string& extensionKey);

    Progress progress_;
    bool built_ = false;
    bool complete_ = true;
    std::map<std::string, ResolvedName> byExtension_; // by upcased native name
};

} // namespace tarvex
