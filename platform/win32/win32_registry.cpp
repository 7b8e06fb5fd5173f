// RawRegistry over the ANSI registry functions of advapi32. Status codes,
// value types and access masks already carry the Windows values and pass
// through unchanged; only key handles need translating.
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <array>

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
    {0x80000000u, HKEY_CLASSES_ROOT},
    {0x80000001u, HKEY_CURRENT_USER},
    {0x80000002u, HKEY_LOCAL_MACHINE},
    {0x80000003u, HKEY_USERS},
    {0x80000004u, HKEY_PERFORMANCE_DATA},
    {0x80000005u, HKEY_CURRENT_CONFIG},
    {0x80000006u, HKEY_DYN_DATA},
}};

HKEY ToHkey(reg::Key key) {
    for (const auto& predefined : kPredefinedKeys) {
        if (predefined.ours == key) {
            return predefined.windows;
        }
    }
    return reinterpret_cast<HKEY>(key);
}

// RegOpenKeyExA hands back a predefined key itself when asked for it with an
// empty path, so a returned handle may be one of the constants.
reg::Key FromHkey(HKEY key) {
    for (const auto& predefined : kPredefinedKeys) {
        if (predefined.windows == key) {
            return predefined.ours;
        }
    }
    return reinterpret_cast<reg::Key>(key);
}

class Win32Registry final : public reg::RawRegistry {
public:
    long OpenKey(reg::Key parent, const std::string& subKey, std::uint32_t access,
                 reg::Key* result) override {
        HKEY opened = nullptr;
        const LSTATUS status = RegOpenKeyExA(ToHkey(parent), subKey.c_str(), 0, access, &opened);
        if (status == ERROR_SUCCESS) {
            *result = FromHkey(opened);
        }
        return status;
    }

    long CreateKey(reg::Key parent, const std::string& subKey, std::uint32_t options,
                   std::uint32_t access, reg::Key* result) override {
        HKEY created = nullptr;
        const LSTATUS status = RegCreateKeyExA(ToHkey(parent), subKey.c_str(), 0, nullptr, options,
                                               access, nullptr, &created, nullptr);
        if (status == ERROR_SUCCESS) {
            *result = FromHkey(created);
        }
        return status;
    }

    long QueryValue(reg::Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override {
        DWORD valueType = 0;
        DWORD valueSize = size != nullptr ? *size : 0;
        const LSTATUS status = RegQueryValueExA(ToHkey(key), name.c_str(), nullptr,
                                                type != nullptr ? &valueType : nullptr, data,
                                                size != nullptr ? &valueSize : nullptr);
        if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            if (type != nullptr) {
                *type = valueType;
            }
            if (size != nullptr) {
                *size = valueSize;
            }
        }
        return status;
    }

    long SetValue(reg::Key key, const std::string& name, std::uint32_t type,
                  const std::uint8_t* data, std::uint32_t size) override {
        return RegSetValueExA(ToHkey(key), name.c_str(), 0, type, data, size);
    }

    long QueryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* maxSubKeyLen) override {
        DWORD count = 0;
        DWORD longest = 0;
        const LSTATUS status =
            RegQueryInfoKeyA(ToHkey(key), nullptr, nullptr, nullptr, &count, &longest, nullptr,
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
        std::array<char, reg::kMaxKeyNameLength + 1> buffer{};
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS status = RegEnumKeyExA(ToHkey(key), index, buffer.data(), &length, nullptr,
                                             nullptr, nullptr, nullptr);
        if (status == ERROR_SUCCESS) {
            name->assign(buffer.data(), length);
        }
        return status;
    }

    long DeleteKey(reg::Key parent, const std::string& subKey) override {
        return RegDeleteKeyA(ToHkey(parent), subKey.c_str());
    }

    long CloseKey(reg::Key key) override {
        if (reg::IsPredefinedKey(key)) {
            return ERROR_SUCCESS; // the predefined keys are never closed
        }
        return RegCloseKey(ToHkey(key));
    }
};

} // namespace

std::unique_ptr<reg::RawRegistry> CreateRegistry() {
    return std::make_unique<Win32Registry>();
}

} // namespace tarvex::win32
