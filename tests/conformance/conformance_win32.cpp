// The conformance suite over advapi32: run under Wine, it checks the Win32
// backend and tells where the memory store must follow the real registry.
// The scratch keys live below HKEY_CURRENT_USER\Software\TarvexConformance,
// whose NT path (\REGISTRY\User\<SID>\...) the links of the tests name.
#include "platform/memory/memory_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/wtf8.h"
#include "tests/conformance/registry_conformance.h"

#include <windows.h>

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

// String data of an odd size (another program's RegSetValueExW may store
// any bytes): the byte past the last whole UTF-16 unit is no character and
// is dropped; the units before it are read as they are.
TEST(Win32StringData, ABytePastTheLastWholeUnitIsDropped) {
    struct Case {
        std::string name;
        std::u16string units;
        std::string native; // what the raw read gives
        std::string text;   // what TRegistry's native read gives
    };
    const std::vector<Case> cases{
        {"after the zero", std::u16string(u"QuorvenUnit\0", 12), std::string("QuorvenUnit\0", 12),
         "QuorvenUnit"},
        {"after a lone surrogate", std::u16string(u"Qu\0\xD800", 4),
         std::string("Qu\0\xED\xA0\x80", 6), std::string("Qu\0\xED\xA0\x80", 6)},
        {"alone", u"", "", ""},
    };
    const auto registry = win32::CreateRegistry();
    TRegistry reg(*registry);
    reg.SetRootKey(reg::kCurrentUser);
    ASSERT_TRUE(reg.OpenKey("Software\\TarvexConformance\\OddSize", true));
    const auto key = reinterpret_cast<HKEY>(reg.CurrentKey());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(reinterpret_cast<const char*>(c.units.data()), c.units.size() * 2);
        bytes += 'x'; // half a unit
        ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        std::uint32_t size = 0;
        ASSERT_EQ(registry->QueryValue(reg.CurrentKey(), "", nullptr, nullptr, &size),
                  reg::kErrorSuccess);
        EXPECT_EQ(size, c.native.size());
        std::string data(64, '\xFF');
        size = static_cast<std::uint32_t>(data.size());
        std::uint32_t type = 0;
        ASSERT_EQ(registry->QueryValue(reg.CurrentKey(), "", &type,
                                       reinterpret_cast<std::uint8_t*>(data.data()), &size),
                  reg::kErrorSuccess);
        EXPECT_EQ(type, reg::kRegSz);
        EXPECT_EQ(data.substr(0, size), c.native);
        EXPECT_EQ(reg.ReadNativeString(""), c.text);
    }
    reg.CloseKey();
    ASSERT_TRUE(reg.DeleteKey("Software\\TarvexConformance\\OddSize"));
}

} // namespace
} // namespace tarvex::conformance
