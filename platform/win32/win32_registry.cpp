// RawRegistry over the UTF-16 registry functions of advapi32. Names and
// string data are converted between WTF-8 and UTF-16, exactly; status codes,
// value types and access masks already carry the Windows values and pass
// through unchanged, and only key handles need translating.
#include "platform/win32/win32_platform.h"

#include "platform/key_path.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_ntdll.h"
#include "platform/win32/win32_text.h"
#include "platform/wtf8.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace tarvex::win32 {

namespace {

struct PredefinedKey {
    reg::Key ours;
    HKEY windows;
};

// Our predefined keys are their 32-bit values; the HKEY constants are the
// same values sign-extended to the pointer width, so they are listed here
// rather than computed from ours.
const std::array<PredefinedKey, 7> kPredefinedKeys{{
    {reg::kClassesRoot, HKEY_CLASSES_ROOT},
    {reg::kCurrentUser, HKEY_CURRENT_USER},
    {reg::kLocalMachine, HKEY_LOCAL_MACHINE},
    {reg::kUsers, HKEY_USERS},
    {reg::kPerformanceData, HKEY_PERFORMANCE_DATA},
    {reg::kCurrentConfig, HKEY_CURRENT_CONFIG},
    {reg::kDynData, HKEY_DYN_DATA},
}};

HKEY ToHkey(reg::Key key) {
    for (const auto& predefined : kPredefinedKeys) {
        if (predefined.ours == key) {
            return predefined.windows;
        }
    }
    return reinterpret_cast<HKEY>(key);
}

// RegOpenKeyExW hands back a predefined key itself when asked for it with an
// empty path, so a returned handle may be one of the constants.
reg::Key FromHkey(HKEY key) {
    for (const auto& predefined : kPredefinedKeys) {
        if (predefined.windows == key) {
            return predefined.ours;
        }
    }
    return reinterpret_cast<reg::Key>(key);
}

// Room for a subkey name, with its terminating zero, that takes one call
// for nearly every name; a longer one is fetched into room for the key's
// longest.
constexpr std::size_t kUsualNameRoom = 128;
// The most UTF-16 units a counted name can hold.
constexpr std::size_t kMostNameUnits = 32767;

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ || type == REG_LINK;
}

// Value names cross advapi32 as C strings: a value name ends at its first
// zero byte.
bool ToWideName(const std::string& name, std::wstring* wide) {
    return Wtf8ToWide(name.substr(0, name.find('\0')), wide);
}

// The value's type and data, fetched whole: one call into a buffer that
// holds most values, a second only for a larger one.
LONG FetchValue(HKEY key, const wchar_t* name, DWORD* type, std::vector<BYTE>* data) {
    data->resize(1024);
    for (;;) {
        auto size = static_cast<DWORD>(data->size());
        const LONG status = RegQueryValueExW(key, name, nullptr, type, data->data(), &size);
        if (status == ERROR_MORE_DATA) {
            data->resize(size);
            continue; // the value grew in between: ask again
        }
        if (status == ERROR_SUCCESS) {
            data->resize(size);
        }
        return status;
    }
}

// String data as WTF-8: each UTF-16 unit as stored, a lone surrogate
// included. A byte past the last whole unit (data of an odd size) is half a
// unit, no character, and is dropped.
std::string StringDataToWtf8(const std::vector<BYTE>& data) {
    std::u16string units(data.size() / sizeof(char16_t), u'\0');
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(units.size() * 2),
              reinterpret_cast<BYTE*>(units.data()));
    return Utf16ToWtf8(std::u16string_view(units));
}

// Opens or creates a key by its WTF-8 path: getKey is given the path in
// UTF-16 and returns a status; on success the key it got goes to *result.
template <class GetKeyByWideName>
long OpenByWideName(const std::string& subKey, reg::Key* result, GetKeyByWideName getKey) {
    std::wstring wide;
    if (!Wtf8ToWide(subKey, &wide)) {
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    HKEY key = nullptr;
    const LSTATUS status = getKey(wide.c_str(), &key);
    if (status == ERROR_SUCCESS) {
        *result = FromHkey(key);
    }
    return status;
}

// Key names are counted: a zero character is part of a name. advapi32 takes
// C strings, which would end such a name early and so name another key (the
// parent, for a name that begins with one), so a path holding a zero is
// opened one name at a time through ntdll's counted calls, relative to each
// key opened before it. The native calls need a real key to count from: a
// first name that holds a zero below a predefined key is refused.
// Links are followed at every name but the last, which is opened as itself
// when options hold REG_OPTION_OPEN_LINK, as advapi32 does.
long OpenByCountedNames(reg::Key parent, const std::string& subKey, bool create, DWORD options,
                        REGSAM access, reg::Key* result) {
    if (!subKey.empty() && subKey.front() == '\\') {
        return ERROR_BAD_PATHNAME; // as advapi32 answers such a path
    }
    const std::vector<std::string> names = reg::KeyPathNames(subKey);
    // A key on the way is only passed through, or made below when creating.
    const REGSAM passing = KEY_QUERY_VALUE | (create ? KEY_CREATE_SUB_KEY : 0);
    HKEY at = ToHkey(parent);
    UniqueHkey held; // at, once it is a key of its own
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        std::wstring name;
        if (!Wtf8ToWide(names[i], &name)) {
            return ERROR_NO_UNICODE_TRANSLATION;
        }
        HKEY next = nullptr;
        LONG status = ERROR_SUCCESS;
        if (reg::IsPredefinedKey(parent) && i == 0) {
            if (name.find(L'\0') != std::wstring::npos) {
                return ERROR_INVALID_PARAMETER;
            }
            // Not the last name: the zero is in a later one.
            status = create ? RegCreateKeyExW(at, name.c_str(), 0, nullptr, 0, passing, nullptr,
                                              &next, nullptr)
                            : RegOpenKeyExW(at, name.c_str(), 0, passing, &next);
        } else if (create) {
            status = CreateKeyByCountedName(at, name, last ? options : 0, last ? access : passing,
                                            &next);
        } else {
            status = OpenKeyByCountedName(at, name, last && (options & REG_OPTION_OPEN_LINK) != 0,
                                          last ? access : passing, &next);
        }
        if (status != ERROR_SUCCESS) {
            return status;
        }
        held.Reset(next);
        at = next;
    }
    *result = FromHkey(held.Release());
    return ERROR_SUCCESS;
}

bool HoldsZero(const std::string& subKey) {
    return subKey.find('\0') != std::string::npos;
}

class Win32Registry final : public reg::RawRegistry {
public:
    long OpenKey(reg::Key parent, const std::string& subKey, std::uint32_t options,
                 std::uint32_t access, reg::Key* result) override {
        if (HoldsZero(subKey)) {
            return OpenByCountedNames(parent, subKey, false, options, access, result);
        }
        return OpenByWideName(subKey, result, [&](const wchar_t* wide, HKEY* opened) {
            return RegOpenKeyExW(ToHkey(parent), wide, options, access, opened);
        });
    }

    long CreateKey(reg::Key parent, const std::string& subKey, std::uint32_t options,
                   std::uint32_t access, reg::Key* result) override {
        if (HoldsZero(subKey)) {
            return OpenByCountedNames(parent, subKey, true, options, access, result);
        }
        return OpenByWideName(subKey, result, [&](const wchar_t* wide, HKEY* created) {
            return RegCreateKeyExW(ToHkey(parent), wide, 0, nullptr, options, access, nullptr,
                                   created, nullptr);
        });
    }

    long QueryValue(reg::Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override {
        std::wstring wideName;
        if (!ToWideName(name, &wideName)) {
            return ERROR_NO_UNICODE_TRANSLATION;
        }
        if (data != nullptr && size == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        if (size == nullptr) { // only whether the value is there, and its type
            DWORD valueType = 0;
            const LSTATUS status = RegQueryValueExW(ToHkey(key), wideName.c_str(), nullptr,
                                                    &valueType, nullptr, nullptr);
            if (status == ERROR_SUCCESS && type != nullptr) {
                *type = valueType;
            }
            return status;
        }
        DWORD valueType = 0;
        std::vector<BYTE> stored;
        const LONG status = FetchValue(ToHkey(key), wideName.c_str(), &valueType, &stored);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        std::string converted;
        const BYTE* bytes = stored.data();
        std::size_t length = stored.size();
        if (IsStringType(valueType)) {
            converted = StringDataToWtf8(stored);
            bytes = reinterpret_cast<const BYTE*>(converted.data());
            length = converted.size();
        }
        if (type != nullptr) {
            *type = valueType;
        }
        const auto needed = static_cast<std::uint32_t>(length);
        if (data == nullptr) {
            *size = needed;
            return ERROR_SUCCESS;
        }
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::copy(bytes, bytes + length, data);
        // advapi32 ends string data without its zero with one when the
        // buffer has room for it; the size it reports stays that of the data.
        if (IsStringType(valueType) && length > 0 && bytes[length - 1] != 0 && *size > needed) {
            data[length] = 0;
        }
        *size = needed;
        return ERROR_SUCCESS;
    }

    long SetValue(reg::Key key, const std::string& name, std::uint32_t type,
                  const std::uint8_t* data, std::uint32_t size) override {
        std::wstring wideName;
        if (!ToWideName(name, &wideName)) {
            return ERROR_NO_UNICODE_TRANSLATION;
        }
        if (size == 0 || !IsStringType(type)) {
            return RegSetValueExW(ToHkey(key), wideName.c_str(), 0, type, data, size);
        }
        if (data == nullptr) {
            return ERROR_NOACCESS;
        }
        std::wstring text;
        if (!Wtf8ToWide(std::string(reinterpret_cast<const char*>(data), size), &text)) {
            return ERROR_NO_UNICODE_TRANSLATION;
        }
        // RegSetValueExW counts a terminating zero the caller left out of the
        // size when one follows the data in the caller's buffer. The data
        // given is stored exactly, so what follows it here is no zero.
        const auto bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        text.push_back(L'\xFFFF');
        return RegSetValueExW(ToHkey(key), wideName.c_str(), 0, type,
                              reinterpret_cast<const BYTE*>(text.data()), bytes);
    }

    long QueryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* maxSubKeyLen) override {
        DWORD count = 0;
        DWORD longest = 0;
        const LSTATUS status =
            RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, &count, &longest, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_SUCCESS) {
            if (subKeys != nullptr) {
                *subKeys = count;
            }
            if (maxSubKeyLen != nullptr) {
                *maxSubKeyLen = longest;
            }
        }
        return status;
    }

    long EnumKey(reg::Key key, std::uint32_t index, std::string* name) override {
        // Nearly every name fits this room, its terminating zero included.
        std::array<wchar_t, kUsualNameRoom> usual{};
        DWORD length = static_cast<DWORD>(usual.size());
        LSTATUS status = RegEnumKeyExW(ToHkey(key), index, usual.data(), &length, nullptr, nullptr,
                                       nullptr, nullptr);
        if (status == ERROR_SUCCESS) {
            *name = WideToWtf8(std::wstring_view(usual.data(), length));
            return ERROR_SUCCESS;
        }
        if (status != ERROR_MORE_DATA) {
            return status;
        }
        // A longer name: room for the key's longest subkey name, and more
        // while a longer one appears meanwhile. A UTF-16 name never has
        // more units than a counted string's 32,767.
        DWORD longest = 0;
        if (const LSTATUS info =
                RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr)) {
            return info;
        }
        std::vector<wchar_t> buffer(std::max<std::size_t>(longest + 1, 2 * usual.size()));
        for (;;) {
            length = static_cast<DWORD>(buffer.size());
            status = RegEnumKeyExW(ToHkey(key), index, buffer.data(), &length, nullptr, nullptr,
                                   nullptr, nullptr);
            if (status != ERROR_MORE_DATA || buffer.size() > kMostNameUnits) {
                break;
            }
            buffer.resize(2 * buffer.size());
        }
        if (status == ERROR_SUCCESS) {
            *name = WideToWtf8(std::wstring_view(buffer.data(), length));
        }
        return status;
    }

    long DeleteKey(reg::Key parent, const std::string& subKey) override {
        // The key of the handle itself: deleted through that handle when it
        // carries DELETE, which spares opening it once more.
        if (subKey.empty() && !reg::IsPredefinedKey(parent)) {
            const LONG status = DeleteKeyByHandle(ToHkey(parent));
            if (status != ERROR_ACCESS_DENIED) {
                return status;
            }
        }
        // RegDeleteKeyW follows a link at the last name and deletes its
        // target. The key is opened as itself instead, a link included, and
        // deleted through that handle.
        reg::Key key = 0;
        const long status = OpenKey(parent, subKey, REG_OPTION_OPEN_LINK, reg::kDelete, &key);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        if (reg::IsPredefinedKey(key)) {
            return ERROR_ACCESS_DENIED; // a root never goes
        }
        const UniqueHkey opened(ToHkey(key));
        return DeleteKeyByHandle(opened.Get());
    }

    long CloseKey(reg::Key key) override {
        if (reg::IsPredefinedKey(key)) {
            return ERROR_SUCCESS; // the predefined keys are never closed
        }
        return RegCloseKey(ToHkey(key));
    }

    bool AnsiToUtf8(const std::string& ansi, std::string* utf8) override {
        return win32::AnsiToUtf8(ansi, utf8);
    }

    bool Utf8ToAnsi(const std::string& utf8, std::string* ansi) override {
        return win32::Utf8ToAnsi(utf8, ansi);
    }

    std::string UpcaseKeyName(const std::string& name) override {
        return MapUtf16Units(name, [](char16_t unit) {
            return static_cast<char16_t>(UpcaseUnit(static_cast<wchar_t>(unit)));
        });
    }
};

} // namespace

std::unique_ptr<reg::RawRegistry> CreateRegistry() {
    return std::make_unique<Win32Registry>();
}

std::optional<std::string> KeyNtPath(reg::Key key) {
    const auto path = NtPathOfKey(ToHkey(key));
    if (!path) {
        return std::nullopt;
    }
    return WideToWtf8(*path);
}

} // namespace tarvex::win32
