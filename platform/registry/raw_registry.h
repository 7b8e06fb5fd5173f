// The narrow slice of the Windows registry API that TRegistry is written
// against. One implementation calls advapi32 (platform/win32), the other is
// an in-process store with the same semantics (platform/memory), so the same
// registry object runs in tarvex.exe and in the native tests.
//
// Names, status codes, value types and access masks carry the numeric values
// of the Windows API, so the advapi32 backend passes them through unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex::reg {

// An open key. The predefined roots carry their 32-bit Windows values; any
// other value is whatever the backend handed out from OpenKeyEx/CreateKeyEx.
using Key = std::uintptr_t;

inline constexpr Key HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr Key HKEY_CURRENT_USER = 0x80000001u;
inline constexpr Key HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr Key HKEY_USERS = 0x80000003u;

inline constexpr bool IsPredefinedKey(Key k) {
    return k >= 0x80000000u && k <= 0x80000006u;
}

// Status codes (winerror.h values).
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_OUTOFMEMORY = 14;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_BAD_PATHNAME = 161;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;
inline constexpr long ERROR_KEY_DELETED = 1018;
inline constexpr long ERROR_BADKEY = 1010;

// Value types (winnt.h values).
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// Access rights (winnt.h values).
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_CREATE_LINK = 0x0020;
inline constexpr std::uint32_t DELETE_ACCESS = 0x00010000; // DELETE
inline constexpr std::uint32_t KEY_READ = 0x00020019;
inline constexpr std::uint32_t KEY_WRITE = 0x00020006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0x000F003F;

inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;

// Longest key name the API accepts, without the terminating zero.
inline constexpr std::uint32_t kMaxKeyNameLength = 255;

class RawRegistry {
public:
    virtual ~RawRegistry() = default;

    // RegOpenKeyExA(parent, subKey, 0, access, result).
    virtual long OpenKey(Key parent, const std::string& subKey, std::uint32_t access,
                         Key* result) = 0;
    // RegCreateKeyExA(parent, subKey, 0, nullptr, options, access, nullptr, result,
    // disposition). Creates every missing key along subKey.
    virtual long CreateKey(Key parent, const std::string& subKey, std::uint32_t options,
                           std::uint32_t access, Key* result) = 0;
    // RegQueryValueExA(key, name, nullptr, type, data, size). data may be null to learn
    // the type and size; ERROR_MORE_DATA when *size is too small (and *size is set).
    virtual long QueryValue(Key key, const std::string& name, std::uint32_t* type,
                            std::uint8_t* data, std::uint32_t* size) = 0;
    // RegSetValueExA(key, name, 0, type, data, size).
    virtual long SetValue(Key key, const std::string& name, std::uint32_t type,
                          const std::uint8_t* data, std::uint32_t size) = 0;
    // RegQueryInfoKeyA: number of subkeys and length of the longest subkey name.
    virtual long QueryInfoKey(Key key, std::uint32_t* subKeys, std::uint32_t* maxSubKeyLen) = 0;
    // RegEnumKeyExA(key, index, ...): the name of the index-th subkey.
    virtual long EnumKey(Key key, std::uint32_t index, std::string* name) = 0;
    // RegDeleteKeyA(parent, subKey): fails while the key has subkeys.
    virtual long DeleteKey(Key parent, const std::string& subKey) = 0;
    // RegCloseKey(key).
    virtual long CloseKey(Key key) = 0;
};

} // namespace tarvex::reg
