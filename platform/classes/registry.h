// TRegistry: the registry object the association routines work through. It
// holds a root key and at most one open current key, and resolves key paths
// the way the routines expect:
//   - a path that begins with "\" counts from the root; that one "\" is
//     dropped before the path reaches the API;
//   - any other path counts from the open current key, or from the root
//     when no key is open.
// Opening a key makes it the current key; setting the root never closes the
// current key.
//
// Names and texts are in the ANSI code page, converted exactly to and from
// the registry's own spelling: a name the code page cannot spell exactly
// names no key, and a text read that it cannot spell says so. A path that
// is to reach keys whose names the code page may not spell is given in the
// registry's own spelling (NativePath).
//
// Opening for writing and deleting never pass through a link key: a path
// with a link before its last name is refused, a link at its last name is
// opened or deleted as itself. Reading (OpenKeyReadOnly) follows links as
// the shell does.
#pragma once

#include "platform/classes/exception.h"
#include "platform/raw_registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// The registry error for data of another type than a string where a string
// is read ("Invalid registry data type"), so that a caller can tell it from
// data that could not be fetched.
class ERegistryDataTypeException : public ERegistryException {
public:
    using ERegistryException::ERegistryException;
};

// A text read from the registry in the ANSI code page. exact is false when
// the stored text holds a character the code page cannot spell exactly;
// text then holds the spelling with the default character ("?") in its place.
struct RegText {
    std::string text;
    bool exact = true;
};

// A key path in the registry's own spelling (WTF-8: UTF-8, with an
// unpaired surrogate as its unit's three bytes), with the same rules for
// "\" as an ANSI path.
struct NativePath {
    std::string text;
};

class TRegistry {
public:
    // A new registry object has HKEY_CURRENT_USER as its root and opens and
    // creates keys with KEY_ALL_ACCESS.
    explicit TRegistry(reg::RawRegistry& api);
    ~TRegistry(); // closes the current key
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    reg::Key RootKey() const { return root_; }
    void SetRootKey(reg::Key root) { root_ = root; }
    reg::Key CurrentKey() const { return current_; }
    bool HasCurrentKey() const { return current_ != 0; }
    std::uint32_t Access() const { return access_; }

    // Opens the key at path with Access(), creating every missing key along it
    // when canCreate (non-volatile, default security). The path is walked one
    // name at a time, each key opened as itself: false, with nothing opened
    // and the current key unchanged, when a key before the last name (the
    // key the path counts from included) is a link; a link at the last name
    // is opened as itself (CurrentKeyIsLink()). Nothing is ever created
    // through a link, but keys created along the path before such a refusal
    // stay. False too when the path does not convert exactly.
    bool OpenKey(const std::string& path, bool canCreate);
    bool OpenKey(const NativePath& path, bool canCreate);
    // Opens the key at path with KEY_READ, following links as the shell does.
    bool OpenKeyReadOnly(const std::string& path);
    bool OpenKeyReadOnly(const NativePath& path);
    // Closes the current key; does nothing when none is open.
    void CloseKey();

    // Reads a string value of the current key; "" names the default value.
    // A missing value or one without data reads as "". REG_SZ/REG_EXPAND_SZ
    // data comes back without its terminating zero and unexpanded; any other
    // type with data raises ERegistryDataTypeException "Invalid registry data
    // type", and data that cannot be fetched ERegistryException "Failed to
    // get data for value".
    RegText ReadText(const std::string& name);
    // ReadText(name).text.
    std::string ReadString(const std::string& name);
    // The same text in the registry's own spelling, whole: no character is
    // lost to the code page.
    std::string ReadNativeString(const std::string& name);
    // True when the current key is a link key: its value SymbolicLinkValue
    // has type REG_LINK; true too when that value cannot be asked about (the
    // key may be a link). False when no key is open.
    bool CurrentKeyIsLink();
    // Stores text as REG_SZ with its terminating zero; raises
    // ERegistryException when the value cannot be stored.
    void WriteString(const std::string& name, const std::string& text);

    // Names of the direct subkeys of the current key (of the root when no key
    // is open), in the order the registry lists them. Empty when the key's
    // information cannot be read.
    std::vector<std::string> GetKeyNames();
    // The same, telling whether the list is complete: false when the key's
    // information or one of the names could not be read, or a name is left
    // out because the code page cannot spell it exactly.
    bool GetKeyNames(std::vector<std::string>& names);
    // The subkey names in the registry's own spelling, each whole (any
    // length, a lone surrogate included); false when the list is
    // incomplete: the key's information or a name could not be read.
    bool GetNativeKeyNames(std::vector<std::string>& names);

    // Keys held by the caller, apart from the current key, for work that
    // keeps a key open while it goes below it (deleting a tree). Each is
    // closed through this object's registry when its owner goes.
    //
    // The key at path, opened as OpenKey(path, false) opens it (never
    // passing a link; a link at the last name opened as itself) but handed
    // to the caller; the current key stays as it was. Empty when it cannot
    // be opened, or when the path names no key below the one it counts from.
    reg::UniqueKey OpenHeldKey(const NativePath& path);
    // The subkey of key called name, as the registry listed it (counted,
    // zero characters included), opened with Access() and as itself when it
    // is a link. Empty when it cannot be opened, and for a name that is
    // empty or holds "\": neither names a subkey of its own.
    reg::UniqueKey OpenHeldSubKey(reg::Key key, const std::string& nativeName);
    // Whether the key of a handle is a link key (see CurrentKeyIsLink).
    bool IsLinkKey(reg::Key key);
    // The subkey names of key in the registry's own spelling; false when the
    // list is incomplete.
    bool GetNativeKeyNames(reg::Key key, std::vector<std::string>& names);
    // Deletes the key of a handle (one key; fails while it has subkeys).
    bool DeleteHeldKey(reg::Key key);

    // A name in the registry's own spelling as the registry compares names
    // (RawRegistry::UpcaseKeyName): two names name one key exactly when
    // their upcases are equal.
    std::string UpcaseKeyName(const std::string& nativeName) const;

    // The registry's own spelling of an ANSI path; nullopt when the path
    // does not convert exactly.
    std::optional<NativePath> Native(const std::string& ansiPath) const;

    // Deletes the key at path (one key; fails while it has subkeys). A link
    // key at the last name is deleted itself, never its target; false when
    // a key before the last name is a link, or the path does not convert
    // exactly.
    bool DeleteKey(const std::string& path);
    bool DeleteKey(const NativePath& path);

private:
    // The key a path counts from, and the path as it is handed to the API.
    reg::Key BaseKeyFor(const std::string& path) const;
    static std::string ApiPath(const std::string& path);
    // Opens the names of a path one after the other from its base key, each
    // as itself, refusing to pass a link. On success *key is the last key
    // opened (the base itself when there are no names), and *owned holds
    // it when it is a handle of its own, to be closed.
    bool Walk(reg::Key base, const std::vector<std::string>& names, bool canCreate,
              std::uint32_t lastAccess, reg::Key* key, reg::UniqueKey* owned);
    // The value name in the registry's own spelling; false when it has none.
    bool NativeName(const std::string& name, std::string* native) const;

    reg::RawRegistry& api_;
    reg::Key root_ = reg::kCurrentUser;
    reg::Key current_ = 0;
    std::uint32_t access_ = reg::kKeyAllAccess;
};

} // namespace tarvex
