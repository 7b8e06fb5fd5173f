// The conformance suite over advapi32: run under Wine, it checks the Win32
// backend and tells where the memory store must follow the real registry.
// The scratch keys live below HKEY_CURRENT_USER\Software\TarvexConformance,
// whose NT path (\REGISTRY\User\<SID>\...) the links of the tests name.
#include "platform/win32/win32_platform.h"
#include "tests/conformance/registry_conformance.h"

namespace tarvex::conformance {
namespace {

Backend Win32Backend() {
    Backend backend;
    backend.name = "Win32";
    backend.make = [] { return win32::CreateRegistry(); };
    backend.ntPath = [](reg::RawRegistry&, reg::Key key) {
        return win32::KeyNtPath(key).value_or("(no NT path)");
    };
    return backend;
}

INSTANTIATE_TEST_SUITE_P(Win32, RegistryConformance, ::testing::Values(Win32Backend()),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Win32, TRegistryConformance, ::testing::Values(Win32Backend()),
                         BackendName);


} // namespace
} // namespace tarvex::conformance
