// TRegistry: the registry object the association routines work through. It
// holds a root key and at most one open current key, and resolves key paths
// the way the routines expect:
//   - a path that begins with "\" counts from the root; that one "\" is
//     dropped before the path reaches the API;
//   - any other path counts from the open current key, or from the root
//     when no key is open.
// Opening a key makes it the current key; setting the root never closes the
// current key.
#pragma once

#include "platform/exception.h"
#include "platform/registry/raw_registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A string value as read, and whether the ANSI code page spells it exactly.
struct RegText {
    std::string text;
    bool exact = true;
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
    void SetAccess(std::uint32_t access) { access_ = access; }

    // Opens the key at path with Access(), creating every missing key along it
    // when canCreate (non-volatile, default security).
    bool OpenKey(const std::string& path, bool canCreate);
    // Opens the key at path with KEY_READ.
    bool OpenKeyReadOnly(const std::string& path);
    // Closes the current key; does nothing when none is open.
    void CloseKey();

    // Reads a string value of the current key; "" names the default value.
    // A missing value or one without data reads as "". REG_SZ/REG_EXPAND_SZ
    // data comes back without its terminating zero and unexpanded; any other
    // type raises ERegistryException.
    std::string ReadString(const std::string& name);
    // Stores text as REG_SZ with its terminating zero; raises
    // ERegistryException when the value cannot be stored.
    // The same in one call for the usual short value, telling whether the
    // text is spelled exactly.
    RegText ReadText(const std::string& name);
    void WriteString(const std::string& name, const std::string& text);

    // Names of the direct subkeys of the current key (of the root when no key
    // is open), in the order the registry lists them. Empty when the key's
    // information cannot be read.
    std::vector<std::string> GetKeyNames();
    // The same, telling whether the list is complete: false when the key's
    // information or one of the names could not be read.
    bool GetKeyNames(std::vector<std::string>& names);

    // Type and size of a value of the current key; false when the value is
    // missing or cannot be queried.
    bool GetDataInfo(const std::string& name, std::uint32_t* type, std::uint32_t* size);

    // Deletes the key at path (one key; fails while it has subkeys).
    bool DeleteKey(const std::string& path);

private:
    // The key a path counts from, and the path as it is handed to the API.
    reg::Key BaseKeyFor(const std::string& path) const;
    static std::string ApiPath(const std::string& path);
    bool Open(const std::string& path, bool canCreate, std::uint32_t access);

    reg::RawRegistry& api_;
    reg::Key root_ = reg::HKEY_CURRENT_USER;
    reg::Key current_ = 0;
    std::uint32_t access_ = reg::KEY_ALL_ACCESS;
};

} // namespace tarvex
