// The narrow slice of the Windows registry API that TRegistry is written
// against. One implementation calls advapi32 (platform/win32), the other is
// an in-process store with the same semantics (platform/memory), so the same
// registry object runs in tarvex.exe and in the native tests.
//
// Names, status codes, value types and access masks carry the numeric values
// of the Windows API, so the advapi32 backend passes them through unchanged.
// Each constant is named k + the Win32 name in CamelCase (ERROR_SUCCESS is
// kErrorSuccess, KEY_READ kKeyRead; a root drops its HKEY_, so
// HKEY_CLASSES_ROOT is kClassesRoot): no name here is one of <windows.h>'s
// macros, and the headers may be included in any order.
#pragma once

#include "platform/unique_handle.h"

#include <cstdint>
#include <string>

namespace tarvex::reg {

// An open key. The predefined roots carry their 32-bit Windows values; any
// other value is whatever the backend handed out from OpenKeyEx/CreateKeyEx.
using Key = std::uintptr_t;

inline constexpr Key kClassesRoot = 0x80000000u;
inline constexpr Key kCurrentUser = 0x80000001u;
inline constexpr Key kLocalMachine = 0x80000002u;
inline constexpr Key kUsers = 0x80000003u;
inline constexpr Key kPerformanceData = 0x80000004u;
inline constexpr Key kCurrentConfig = 0x80000005u;
inline constexpr Key kDynData = 0x80000006u;

inline constexpr bool IsPredefinedKey(Key k) {
    return k >= kClassesRoot && k <= kDynData;
}

// Status codes (winerror.h values).
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorOutOfMemory = 14;
inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorBadPathname = 161;
inline constexpr long kErrorAlreadyExists = 183;
inline constexpr long kErrorMoreData = 234;
inline constexpr long kErrorNoMoreItems = 259;
inline constexpr long kErrorKeyDeleted = 1018;
inline constexpr long kErrorBadKey = 1010;
inline constexpr long kErrorNoUnicodeTranslation = 1113;

// Value types (winnt.h values).
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegLink = 6;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

// Access rights (winnt.h values).
inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeySetValue = 0x0002;
inline constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr std::uint32_t kKeyNotify = 0x0010;
inline constexpr std::uint32_t kKeyCreateLink = 0x0020;
inline constexpr std::uint32_t kDelete = 0x00010000; // DELETE
inline constexpr std::uint32_t kKeyRead = 0x00020019;
inline constexpr std::uint32_t kKeyWrite = 0x00020006;
inline constexpr std::uint32_t kKeyAllAccess = 0x000F003F;

inline constexpr std::uint32_t kRegOptionNonVolatile = 0;
inline constexpr std::uint32_t kRegOptionCreateLink = 0x2;
inline constexpr std::uint32_t kRegOptionOpenLink = 0x8;

// The value of a link key that names its target: type REG_LINK, data the
// target's NT path ("\Registry\Machine\Software\Classes\Foo").
inline constexpr const char* kSymbolicLinkValue = "SymbolicLinkValue";

// Longest key name the API documents, in UTF-16 characters, without the
// terminating zero. The W calls take one more (256) and refuse longer.
inline constexpr std::uint32_t kMaxKeyNameLength = 255;

// Key names and value names cross this interface as WTF-8 (platform/wtf8.h):
// the registry's own UTF-16 names carried exactly, a name that is no valid
// UTF-16 included. A name holding an unpaired surrogate ("V" U+D800 "x") is
// spelled with that unit's three bytes (ED A0 80); every other name is plain
// UTF-8. Text that is no WTF-8 names nothing (ERROR_NO_UNICODE_TRANSLATION).
//
// Key names are counted: a zero character is part of a name, as the
// registry itself keeps it (the native calls take counted names, and
// programs that hide keys use such names). A path holding one reaches
// exactly the key it spells; its first name must then count from an open
// key, not from a predefined one (ERROR_INVALID_PARAMETER). Value names are
// C strings: a value name ends at its first zero.
//
// String data crosses as WTF-8 too: every UTF-16 unit the registry holds,
// a lone surrogate included, so whatever RegQueryValueExW returns can be
// fetched. Data of an odd byte count ends in half a unit, which is no
// character: that byte is dropped. Written string data must be WTF-8
// (ERROR_NO_UNICODE_TRANSLATION otherwise). String data means the types
// REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ and REG_LINK; its sizes are WTF-8 byte
// counts, and a UTF-16 zero character is one zero byte. Data of every other
// type passes unchanged.
class RawRegistry {
public:
    virtual ~RawRegistry() = default;

    // RegOpenKeyExW(parent, subKey, options, access, result). options is 0 or
    // REG_OPTION_OPEN_LINK: a link key at the path's last name is then opened
    // as itself. Links at the names before it are always followed.
    virtual long OpenKey(Key parent, const std::string& subKey, std::uint32_t options,
                         std::uint32_t access, Key* result) = 0;
    // RegCreateKeyExW(parent, subKey, 0, nullptr, options, access, nullptr, result,
    // disposition). Creates every missing key along subKey; REG_OPTION_CREATE_LINK
    // makes the last one a link key.
    virtual long CreateKey(Key parent, const std::string& subKey, std::uint32_t options,
                           std::uint32_t access, Key* result) = 0;
    // RegQueryValueExW(key, name, nullptr, type, data, size). data may be null to learn
    // the type and size; ERROR_MORE_DATA when *size is too small (and *size is set).
    virtual long QueryValue(Key key, const std::string& name, std::uint32_t* type,
                            std::uint8_t* data, std::uint32_t* size) = 0;
    // RegSetValueExW(key, name, 0, type, data, size). Stores exactly the size
    // bytes given; nothing past them is read.
    virtual long SetValue(Key key, const std::string& name, std::uint32_t type,
                          const std::uint8_t* data, std::uint32_t size) = 0;
    // RegQueryInfoKeyW: number of subkeys and length of the longest subkey
    // name in UTF-16 characters.
    virtual long QueryInfoKey(Key key, std::uint32_t* subKeys, std::uint32_t* maxSubKeyLen) = 0;
    // RegEnumKeyExW(key, index, ...): the name of the index-th subkey, whole
    // whatever its length, in WTF-8.
    virtual long EnumKey(Key key, std::uint32_t index, std::string* name) = 0;
    // Deletes the key subKey names below parent, never following a link at
    // its last name: a link key goes itself and its target stays. Fails
    // while the key has subkeys. An empty subKey deletes the key of the
    // handle itself, whatever rights the handle carries.
    virtual long DeleteKey(Key parent, const std::string& subKey) = 0;
    // RegCloseKey(key).
    virtual long CloseKey(Key key) = 0;

    // Exact conversion between the program's ANSI code page and UTF-8 (the
    // names' WTF-8 included). AnsiToUtf8 is false when a byte sequence is
    // invalid in the code page. Utf8ToAnsi is false when the text holds a
    // character the code page cannot spell exactly (an unpaired surrogate
    // too, which no code page spells) or is no WTF-8; *ansi then holds the
    // spelling with the code page's default character ("?") in its place.
    virtual bool AnsiToUtf8(const std::string& ansi, std::string* utf8) = 0;
    virtual bool Utf8ToAnsi(const std::string& utf8, std::string* ansi) = 0;

    // The name as the registry compares names: each UTF-16 code unit
    // replaced by its upper case in the system's own upcase table, the one
    // the registry itself uses (not a locale's, and not Unicode's full
    // mapping: final sigma, dotless i and the like stay as they are, and
    // the units of a surrogate pair are never changed). Two key names, or two
    // value names, name one key or value exactly when their upcases are
    // equal. WTF-8 in and out, unit for unit, zero characters included;
    // bytes that are no WTF-8 come back as they are.
    virtual std::string UpcaseKeyName(const std::string& name) = 0;
};

// Closes a key through the registry that handed it out.
struct KeyCloser {
    RawRegistry* api = nullptr;
    void operator()(Key key) const { api->CloseKey(key); }
};
// A key of a RawRegistry, closed through it: UniqueKey(key, KeyCloser{&api}).
using UniqueKey = UniqueHandle<Key, KeyCloser>;

} // namespace tarvex::reg
