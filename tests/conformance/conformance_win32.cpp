// The conformance suite over advapi32: run under Wine, it checks the Win32
// backend and tells where the memory store must follow the real registry.
// The scratch keys live below HKEY_CURRENT_USER\Software\TarvexConformance,
// whose NT path (\REGISTRY\User\<SID>\...) the links of the tests name.
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_platform.h"
#include "tests/conformance/registry_conformance.h"

#include <windows.h>

namespace tarvex::conformance {
namespace {

// The scratch key is never a predefined key, so its handle is the HKEY.
HKEY Hkey(reg::Key key) {
    return reinterpret_cast<HKEY>(key);
}

// name + U+D800 + "x", made and deleted through the UTF-16 calls directly.
std::wstring UnspellableName(const std::string& name) {
    std::wstring wide(name.begin(), name.end());
    wide += static_cast<wchar_t>(0xD800);
    wide += L'x';
    return wide;
}

Backend Win32Backend() {
    Backend backend;
    backend.name = "Win32";
    backend.make = [] { return win32::CreateRegistry(); };
    backend.ntPath = [](reg::RawRegistry&, reg::Key key) {
        return win32::KeyNtPath(key).value_or("(no NT path)");
    };
    backend.addUnspellableKey = [](reg::RawRegistry&, reg::Key key, const std::string& name) {
        win32::UniqueHkey created;
        ASSERT_EQ(RegCreateKeyExW(Hkey(key), UnspellableName(name).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, created.Put(), nullptr),
                  ERROR_SUCCESS);
    };
    backend.removeUnspellableKey = [](reg::RawRegistry&, reg::Key key, const std::string& name) {
        EXPECT_EQ(RegDeleteKeyW(Hkey(key), UnspellableName(name).c_str()), ERROR_SUCCESS);
    };
    return backend;
}

INSTANTIATE_TEST_SUITE_P(Win32, RegistryConformance, ::testing::Values(Win32Backend()),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Win32, TRegistryConformance, ::testing::Values(Win32Backend()),
                         BackendName);

} // namespace
} // namespace tarvex::conformance
