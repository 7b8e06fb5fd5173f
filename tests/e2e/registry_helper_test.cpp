// The registry helpers against the prefix's registry: what one side writes
// the other must read, reg.exe and advapi32 alike.
#include "registry_helper.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex::e2e {
namespace {

// Every test works below this one key; SetUp and TearDown remove it whole, so nothing written here
// outlives a test.
const std::string kTestKey = "HKCU\\Software\\TarvexE2E";

class RegistryHelper : public ::testing::Test {
protected:
    // Asserted so that keys left over from an earlier run stop the test instead of satisfying its
    // checks. TearDown's result is not checked.
    void SetUp() override { ASSERT_TRUE(DeleteTree(kTestKey)); }
    void TearDown() override { DeleteTree(kTestKey); }
};

TEST_F(RegistryHelper, ReadsWhatRegAddWrote) {
    // The %1 is stored as literal text, so the read below must return it unexpanded, with the
    // REG_EXPAND_SZ type kept and no terminating zero in data.
    const CapturedRun add = RunReg({"add", kTestKey + "\\.qpi", "/ve", "/t", "REG_EXPAND_SZ", "/d",
                                    "Quorven Project %1", "/f"});
    ASSERT_TRUE(add.started);
    ASSERT_EQ(add.exitCode, 0u) << add.output;

    const auto value = ReadDefault(kTestKey + "\\.qpi");

    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<std::uint32_t>(REG_EXPAND_SZ));
    EXPECT_EQ(value->data, "Quorven Project %1");
}

TEST_F(RegistryHelper, RegQueryShowsWhatWasWritten) {
    ASSERT_TRUE(CreateKeyWithDefault(kTestKey + "\\QuorvenProject", REG_SZ, "Quorven project"));

    // The opposite direction: advapi32 writes and reg.exe reads. The checks only look for the type
    // name and the text somewhere in its printed output.
    const CapturedRun query = RunReg({"query", kTestKey + "\\QuorvenProject", "/ve"});

    ASSERT_EQ(query.exitCode, 0u) << query.output;
    EXPECT_NE(query.output.find("REG_SZ"), std::string::npos) << query.output;
    EXPECT_NE(query.output.find("Quorven project"), std::string::npos) << query.output;
}

TEST_F(RegistryHelper, DeletesAWholeTreeButNothingBesideIt) {
    ASSERT_TRUE(CreateKey(kTestKey + "\\Gone\\shell\\open\\command"));
    ASSERT_TRUE(CreateKeyWithDefault(kTestKey + "\\Kept", REG_SZ, "stays"));

    // Gone has three levels of subkeys, so this passes only if the deletion recurses, while its
    // sibling Kept must survive.
    EXPECT_TRUE(DeleteTree(kTestKey + "\\Gone"));

    EXPECT_FALSE(KeyExists(kTestKey + "\\Gone"));
    EXPECT_TRUE(KeyExists(kTestKey + "\\Kept"));
    EXPECT_TRUE(DeleteTree(kTestKey + "\\Gone")) << "a missing key counts as deleted";
}

TEST_F(RegistryHelper, RegDeleteRemovesTheKeyAndQueryFailsAfterwards) {
    ASSERT_TRUE(CreateKey(kTestKey + "\\Doomed\\sub"));

    const CapturedRun remove = RunReg({"delete", kTestKey + "\\Doomed", "/f"});

    EXPECT_EQ(remove.exitCode, 0u) << remove.output;
    EXPECT_FALSE(KeyExists(kTestKey + "\\Doomed"));
    EXPECT_NE(RunReg({"query", kTestKey + "\\Doomed"}).exitCode, 0u);
}

TEST_F(RegistryHelper, AKeyWithoutADefaultValueHasNone) {
    ASSERT_TRUE(CreateKey(kTestKey + "\\Empty"));

    EXPECT_TRUE(KeyExists(kTestKey + "\\Empty"));
    // ReadDefault gives no value both for a key without a default and for a missing key, so it
    // cannot tell the two apart.
    EXPECT_FALSE(ReadDefault(kTestKey + "\\Empty").has_value());
    EXPECT_FALSE(ReadDefault(kTestKey + "\\Missing").has_value());
}

} // namespace
} // namespace tarvex::e2e
