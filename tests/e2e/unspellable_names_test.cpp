// tarvex.exe against registry names the ANSI code page (1252 in the test
// prefix) cannot spell: a ProgID "Victim\u0101pp" (a-macron), whose best fit
// "Victimapp" is another program's ProgID. Such a name names no key: the
// check does not find the association through the best fit, and the
// removal deletes nothing of the other program's.
#include "registry_helper.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);
const std::string kMacron = "HKCR\\Victim\u0101pp"; // UTF-8

class UnspellableNames : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        for (const std::string key : {"HKCR\\.qpi", "HKCR\\Victimapp", kMacron.c_str()}) {
            ASSERT_TRUE(DeleteTreeUtf8(key)) << key;
        }
    }
};

TEST_F(UnspellableNames, AProgIdTheCodePageCannotSpellNamesNoKey) {
    ASSERT_TRUE(CreateKeyWithDefaultUtf8("HKCR\\.qpi", "Victim\u0101pp"));
    ASSERT_TRUE(
        CreateKeyWithDefault("HKCR\\Victimapp\\shell\\open\\command", REG_SZ, "victim.exe \"%1\""));
    ASSERT_TRUE(CreateKeyWithDefault("HKCR\\Victimapp", REG_SZ, "Victim application"));

    const RunResult run = RunAndAnswer(kTarvex, {"-c.qpi", "-u.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].text, "Extension '.qpi' is NOT registered with Quorven IDE.")
        << "not through the best fit Victimapp";
    EXPECT_EQ(run.boxes[1].text,
              "Extension '.qpi' is NOT registered with Quorven IDE.\rNothing to delete...");
    EXPECT_TRUE(KeyExists("HKCR\\Victimapp\\shell\\open\\command"));
    const auto description = ReadDefault("HKCR\\Victimapp");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->data, "Victim application");
    EXPECT_TRUE(KeyExists("HKCR\\.qpi"));
}

// The same ProgID with a key of its own: the removal of .qpi never
// reaches Victimapp, whichever way it treats the ProgID's own tree.
TEST_F(UnspellableNames, TheBestFitOfAProgIdIsNeverDeleted) {
    ASSERT_TRUE(CreateKeyWithDefaultUtf8("HKCR\\.qpi", "Victim\u0101pp"));
    ASSERT_TRUE(CreateKeyWithDefaultUtf8(kMacron + "\\shell\\open\\command", "q.exe \"%1\""));
    ASSERT_TRUE(
        CreateKeyWithDefault("HKCR\\Victimapp\\shell\\open\\command", REG_SZ, "victim.exe \"%1\""));

    const RunResult run = RunAndAnswer(kTarvex, {"-u.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    EXPECT_TRUE(KeyExists("HKCR\\Victimapp\\shell\\open\\command"));
    EXPECT_TRUE(KeyExistsUtf8(kMacron + "\\shell\\open\\command"))
        << "a ProgID whose name the code page cannot spell is not ours to delete";
}

} // namespace
} // namespace tarvex::e2e
