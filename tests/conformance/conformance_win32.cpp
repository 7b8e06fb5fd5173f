// The conformance suite over advapi32: run under Wine, it checks the Win32
// backend and tells where the memory store must follow the real registry.
// The scratch keys live below HKEY_CURRENT_USER\Software\TarvexConformance,
// whose NT path (\REGISTRY\User\<SID>\...) the links of the tests name.
#include "platform/memory/memory_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/wtf8.h"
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

// The memory store's case table is the system's: every UTF-16 code unit,
// the zero and the surrogates included, upcases alike. The suite's test of
// every character of the plane holds the registry to the system's table.
TEST(Win32CaseTable, TheStoresUpcaseOfEveryUnitIsTheSystems) {
    const auto registry = win32::CreateRegistry();
    std::size_t upcased = 0;
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        std::string name;
        AppendWtf8(unit, &name);
        const std::string upcase = registry->UpcaseKeyName(name);
        EXPECT_EQ(upcase, memory::UpcaseKeyName(name))
            << std::hex << static_cast<std::uint32_t>(unit);
        upcased += upcase != name ? 1u : 0u;
    }
    std::cout << upcased << " of 65536 units upcase to another\n";
}

} // namespace
} // namespace tarvex::conformance
