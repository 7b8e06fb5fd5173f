// tarvex.exe removing a ProgID whose tree runs deep with long names, past
// the 260 characters the ANSI registry calls of Wine take: the whole tree
// goes and the removal reports success.
#include "registry_helper.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

class LongPaths : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        for (const std::string key : {"HKCR\\.qpi", "HKCR\\QuorvenProject"}) {
            ASSERT_TRUE(DeleteTreeUtf8(key)) << key;
        }
    }
};

TEST_F(LongPaths, ARemovalDeletesATreeTwentyNamesOfTwoHundredCharactersDeep) {
    std::string deep = "HKCR\\QuorvenProject";
    for (char c = 'a'; c < 'a' + 20; ++c) {
        deep += "\\" + std::string(200, c);
    }
    ASSERT_TRUE(CreateKeyWithDefaultUtf8(deep, "deepest"));
    ASSERT_TRUE(CreateKeyWithDefaultUtf8(deep.substr(0, deep.size() / 2 + 1), "half way"));
    ASSERT_TRUE(CreateKeyWithDefault("HKCR\\.qpi", REG_SZ, "QuorvenProject"));
    ASSERT_TRUE(CreateKeyWithDefault("HKCR\\QuorvenProject\\shell\\open\\command", REG_SZ,
                                     "c:\\quorven\\quorven.exe \"%1\""));
    ASSERT_TRUE(KeyExistsUtf8(deep));

    const RunResult run = RunAndAnswer(kTarvex, {"-u.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Disassocciation of '.qpi' file type is succesful.");
    EXPECT_FALSE(KeyExistsUtf8("HKCR\\QuorvenProject"));
    EXPECT_FALSE(KeyExistsUtf8("HKCR\\.qpi"));
}

} // namespace
} // namespace tarvex::e2e
