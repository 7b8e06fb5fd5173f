// The conformance suite over advapi32: run under Wine, it checks the Win32
// backend and tells where the memory store must follow the real registry.
// The scratch keys live below HKEY_CURRENT_USER\Software\TarvexConformance.
#include "platform/win32/win32_platform.h"
#include "tests/conformance/registry_conformance.h"

namespace tarvex::conformance {
namespace {

Backend Win32Backend() {
    return {"Win32", [] { return win32::CreateRegistry(); }};
}

INSTANTIATE_TEST_SUITE_P(Win32, RegistryConformance, ::testing::Values(Win32Backend()),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Win32, TRegistryConformance, ::testing::Values(Win32Backend()),
                         BackendName);

} // namespace
} // namespace tarvex::conformance
