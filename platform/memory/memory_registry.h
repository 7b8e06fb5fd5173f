// An in-process registry with the semantics of the Windows registry API as
// RawRegistry exposes it: key names compared by the registry's own case table
// (platform/memory/upcase_table.h), typed values, a key that cannot be deleted
// while it has subkeys, handles that outlive the deletion of their key
// (ERROR_KEY_DELETED), and the predefined roots HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS as separate empty
// trees, and link keys that lead into them. Names and string data are
// WTF-8; the ANSI code page it converts with is 1252, that of an English
// Windows.
//
// The contract of the RawRegistry calls, as advapi32 keeps it:
//   - a call that fails leaves the store as it was: no key, value or
//     handle is made, changed or removed (a create refused at any name of
//     its path makes none of the keys before it);
//   - key names are counted, a zero character part of the name (a path
//     whose first name holds one is refused below a predefined key, as the
//     native calls need an open key to count from); value names end at
//     their first zero byte; SetValue reads exactly the size bytes it is
//     given, never past them;
//   - nothing a caller passes is referred to after the call returns: names
//     and data are copied.
// Every call is recorded (Calls()), whether it succeeds or not.
//
// For tests it also offers a direct view of the tree by path, and fault
// injection: per-key refusal of access, of creation, of value writes and
// reads, of deletion and of key information, plus a hook that can fail any
// call.
//
// Test paths name a root by its short or long name, then the key path:
// "HKCR\.qpi", "HKEY_CLASSES_ROOT\QuorvenProject\shell\open". Non-ASCII
// names are given in WTF-8 (UTF-8, or a lone surrogate's three bytes); a
// path that is no WTF-8 is refused like one without a root
// (std::invalid_argument).
//
// A link's target is an NT path: HKEY_CLASSES_ROOT is
// \REGISTRY\Machine\Software\Classes, HKEY_LOCAL_MACHINE \REGISTRY\Machine,
// HKEY_USERS \REGISTRY\User and HKEY_CURRENT_USER
// \REGISTRY\User\S-1-5-21-0-0-0-1000 (names compared without case).
#pragma once

#include "platform/raw_registry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::memory {

enum class RegOp { Open, Create, QueryValue, SetValue, QueryInfo, EnumKey, DeleteKey, Close };

struct RegValue {
    std::uint32_t type = reg::kRegNone;
    std::vector<std::uint8_t> data;
    bool operator==(const RegValue&) const = default;
};

// One call as the store saw it: the operation and the full test path of the
// key it acted on (for Open/Create/DeleteKey the key named by the call; for
// the others the key of the handle), plus the value name where there is one.
struct RegCall {
    RegOp op;
    std::string path;
    std::string valueName;
};

class MemoryRegistry : public reg::RawRegistry {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;
    MemoryRegistry(const MemoryRegistry&) = delete;
    MemoryRegistry& operator=(const MemoryRegistry&) = delete;

    // RawRegistry
    long OpenKey(reg::Key parent, const std::string& subKey, std::uint32_t options,
                 std::uint32_t access, reg::Key* result) override;
    long CreateKey(reg::Key parent, const std::string& subKey, std::uint32_t options,
                   std::uint32_t access, reg::Key* result) override;
    long QueryValue(reg::Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override;
    long SetValue(reg::Key key, const std::string& name, std::uint32_t type,
                  const std::uint8_t* data, std::uint32_t size) override;
    long QueryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* maxSubKeyLen) override;
    long EnumKey(reg::Key key, std::uint32_t index, std::string* name) override;
    long DeleteKey(reg::Key parent, const std::string& subKey) override;
    long CloseKey(reg::Key key) override;
    bool AnsiToUtf8(const std::string& ansi, std::string* utf8) override;
    bool Utf8ToAnsi(const std::string& utf8, std::string* ansi) override;
    std::string UpcaseKeyName(const std::string& name) override;

    // Direct view for tests. Missing keys along a path are created.
    void AddKey(const std::string& path);
    // String data must be WTF-8, as every text the registry holds reads
    // (std::invalid_argument otherwise).
    void PutValue(const std::string& path, const std::string& name, RegValue value);
    // Stores text as REG_SZ (or the given type) with its terminating zero.
    void PutString(const std::string& path, const std::string& name, const std::string& text,
                   std::uint32_t type = reg::kRegSz);
    void RemoveKeyTree(const std::string& path);
    // Makes a link key at linkPath (its parents as needed) whose
    // SymbolicLinkValue names the key at targetPath, which need not exist.
    void AddLink(const std::string& linkPath, const std::string& targetPath);
    // The NT path of the key at a test path, as a link names it.
    std::string NtPath(const std::string& path) const;
    // The NT path of the key a handle stands for; "" for an unknown handle.
    std::string NtPathOf(reg::Key key) const;

    bool KeyExists(const std::string& path) const;
    std::optional<RegValue> GetValue(const std::string& path, const std::string& name) const;
    // The text of a REG_SZ/REG_EXPAND_SZ value without its terminating zero;
    // nullopt when the value is missing or of another type.
    std::optional<std::string> GetString(const std::string& path,
                                         const std::string& name = "") const;
    // Names of the direct subkeys, in the order the store lists them: by
    // name with case folded, UTF-16 unit by unit, as advapi32 enumerates
    // subkeys.
    std::vector<std::string> SubKeyNames(const std::string& path) const;
    // The whole tree below a root as sorted lines "path" and
    // "path\[name] = type:hexdata", for comparing states.
    std::vector<std::string> Dump(const std::string& root = "HKCR") const;

    // Fault injection, by test path. Each applies to the key at that path
    // (matched without case) for as long as the store lives.
    // Opening or creating the key with any right in 'rights' fails with
    // ERROR_ACCESS_DENIED (KEY_ALL_ACCESS refuses every open). Deleting the
    // key opens it for DELETE, so that fails too when 'rights' holds it.
    void DenyAccess(const std::string& path, std::uint32_t rights = reg::kKeyAllAccess);
    // Creating this key (when missing) fails with ERROR_ACCESS_DENIED.
    void RefuseCreate(const std::string& path);
    // Writing any value of this key fails with ERROR_ACCESS_DENIED.
    void FailValueWrites(const std::string& path);
    // Fetching the data of any value of this key fails (learning its type
    // and size still works).
    void FailValueReads(const std::string& path);
    // Deleting this key fails with ERROR_ACCESS_DENIED.
    void RefuseDelete(const std::string& path);
    // QueryInfoKey on a handle of this key fails.
    void FailKeyInfo(const std::string& path);

    // Called before every RawRegistry call; a non-zero result fails the call
    // with that status, changing nothing.
    using FaultHook = std::function<long(const RegCall&)>;
    void SetFaultHook(FaultHook hook);

    // Every RawRegistry call made so far, in order.
    const std::vector<RegCall>& Calls() const;
    void ClearCalls();
    // Handles handed out and not yet closed.
    std::size_t OpenHandleCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvex::memory
