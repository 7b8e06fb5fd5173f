// tarvex.exe reads a value's data as RegQueryValueExW returns it, whatever
// units another program stored: an unpaired surrogate, or half a unit at the
// end of data of an odd size. Such an association is found and removed
// whole, and nothing beside it is lost.
#include "registry_helper.h"
#include "registry_trees_fixture.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

class ValueData : public RegistryTreesTest {
protected:
    ValueData()
        : RegistryTreesTest({"HKCR\\.pas", "HKCR\\QuorvenUnit", "HKCR\\.qpi",
                             "HKCR\\QuorvenProject", "HKCR\\.tother", "HKCR\\TarvexOther"}) {}

    static std::vector<std::string> Run(const std::vector<std::string>& args) {
        const RunResult run = RunAndAnswer(kTarvex, args);
        EXPECT_TRUE(run.Completed()) << run.error;
        EXPECT_EQ(run.exitCode, 0u);
        return run.Texts();
    }

    // Another program's extension and ProgID, its value holding a lone
    // surrogate after its zero: it names TarvexOther, and stays.
    static void PutForeignAssociation() {
        ASSERT_TRUE(
            CreateKeyWithDefaultUnits("HKCR\\.tother", std::u16string(u"TarvexOther\0\xD800", 13)));
        ASSERT_TRUE(CreateKeyWithDefaultUtf8("HKCR\\TarvexOther\\shell\\open\\command", "o.exe"));
    }
};

struct StoredValue {
    std::string name;
    std::u16string units;
    bool oddByte;
};

class ExtensionValueData : public ValueData, public ::testing::WithParamInterface<StoredValue> {};

TEST_P(ExtensionValueData, IsCheckedAsItsProgIdAndRemovedWhole) {
    ASSERT_EQ(Run({"-s.pas"}).size(), 1u);
    ASSERT_TRUE(CreateKeyWithDefaultUnits("HKCR\\.pas", GetParam().units, GetParam().oddByte));
    PutForeignAssociation();
    const std::size_t before = CountedTreeSize("HKCR");
    EXPECT_EQ(Run({"-c.pas", "-u.pas", "-c.tother"}),
              (std::vector<std::string>{"Extension '.pas' is REGISTERED with Quorven IDE.",
                                        "Disassocciation of '.pas' file type is succesful.",
                                        "Extension '.tother' is REGISTERED with Quorven IDE."}));
    EXPECT_FALSE(KeyExists("HKCR\\.pas"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenUnit"));
    // .pas and QuorvenUnit's five keys, and nothing else.
    EXPECT_EQ(CountedTreeSize("HKCR"), before - 6);
    EXPECT_EQ(CountedTreeSize("HKCR\\TarvexOther"), 4u);
    EXPECT_TRUE(KeyExists("HKCR\\.tother"));
}

INSTANTIATE_TEST_SUITE_P(Stored, ExtensionValueData,
                         ::testing::Values(
                             // 28 bytes: the ProgID, its zero, U+D800 and a terminating zero.
                             StoredValue{"LoneSurrogateAfterTheZero",
                                         std::u16string(u"QuorvenUnit\0\xD800\0", 14), false},
                             // 25 bytes: the ProgID with its zero, and one byte more.
                             StoredValue{"OddByteAfterTheZero",
                                         std::u16string(u"QuorvenUnit\0", 12), true},
                             // 23 bytes: the ProgID without a zero, and one byte more.
                             StoredValue{"OddByteWithoutAZero", u"QuorvenUnit", true}),
                         [](const auto& instance) { return instance.param.name; });

TEST_F(ValueData, AnOpenCommandHoldingALoneSurrogateIsRegisteredAndRemoved) {
    ASSERT_EQ(Run({"-s.qpi"}).size(), 1u);
    ASSERT_TRUE(CreateKeyWithDefaultUnits("HKCR\\QuorvenProject\\shell\\open\\command",
                                          std::u16string(u"c:\\q\xD800x.exe\0", 11)));
    PutForeignAssociation();
    const std::size_t before = CountedTreeSize("HKCR");
    EXPECT_EQ(Run({"-c.qpi", "-u.qpi"}),
              (std::vector<std::string>{"Extension '.qpi' is REGISTERED with Quorven IDE.",
                                        "Disassocciation of '.qpi' file type is succesful."}));
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
    EXPECT_EQ(CountedTreeSize("HKCR"), before - 6);
}

} // namespace
} // namespace tarvex::e2e
