// Which extension keys of HKEY_CLASSES_ROOT name a ProgID. Removing an
// association deletes the ProgID's tree only when no other extension key
// still resolves to it or into it; this index answers that from one pass
// over the root's extension keys, however many removals ask.
#pragma once

#include "platform/classes/registry.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace tarvex {

// What a text read from an extension key names when the registry opens it
// as a key path from HKEY_CLASSES_ROOT.
struct ResolvedName {
    enum class Kind {
        None,    // no key: empty, only separators, or no string at all
        Key,     // the root key 'top' or a key inside its tree
        Unknown, // cannot be told: unreadable, or not plain ASCII
    };
    Kind kind = Kind::None;
    std::string top; // the first key name, ASCII letters folded to lower case
    bool operator==(const ResolvedName&) const = default;
};

// Resolves a key path as advapi32 would: the text ends at its first zero
// byte, empty names between, before and after "\" are skipped, and letter
// case does not count. The registry folds case beyond ASCII too, so a text
// holding any other character, or one the code page could not spell
// exactly, might name any key: Unknown.
ResolvedName ResolveKeyPath(const std::string& text, bool exact = true);

class ProgIdUses {
public:
    // Called now and then while the pass reads the root's extension keys,
    // so that a caller with a window can keep it painted.
    using Progress = std::function<void()>;
    ProgIdUses() = default;
    explicit ProgIdUses(Progress progress) : progress_(std::move(progress)) {}

    // True when an extension key other than exceptExtensionKey names the
    // ProgID key (a single key name) or a key inside its tree, or when that
    // cannot be ruled out: the root's list or an extension key could not be
    // read. The first call reads every extension key once.
    bool UsedElsewhere(TRegistry& reg, const std::string& progIdName,
                       const std::string& exceptExtensionKey);

    // The caller removed this extension key.
    void Forget(const std::string& extensionKey);
    // The caller wrote this extension key, or failed to remove the one it
    // asked about: it is read again, once the index exists.
    void Reread(TRegistry& reg, const std::string& extensionKey);

private:
    void Build(TRegistry& reg, const std::string& except);
    ResolvedName Read(TRegistry& reg, const std::string& extensionKey);

    Progress progress_;
    bool built_ = false;
    bool complete_ = true;
    std::map<std::string, ResolvedName> byExtension_; // by folded extension key name
};

} // namespace tarvex
