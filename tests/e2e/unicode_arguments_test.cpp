// tarvex.exe started with arguments a Unicode console passes on: characters
// the ANSI code page (1252 in the test prefix) cannot spell name no key,
// whatever their best fit or their "?" spelling would name; characters it
// spells keep working.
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

// Keys the tests write, in the ANSI code page; removed before and after.
const std::vector<std::string> kTouched{
    "HKCR\\.pas",  "HKCR\\QuorvenUnit",    "HKCR\\.p?s",     "HKCR\\.qpi",
    "HKCR\\.qpi?", "HKCR\\QuorvenProject", "HKCR\\.qpi\xE9", "HKCR\\.pa",
};

class UnicodeArguments : public RegistryTreesTest {
protected:
    UnicodeArguments() : RegistryTreesTest(kTouched) {}
    // Writes the five keys of an association with the extension and ProgID.
    static void Associate(const std::string& extension, const std::string& progId) {
        ASSERT_TRUE(CreateKeyWithDefault("HKCR\\" + extension, REG_SZ, progId));
        ASSERT_TRUE(CreateKeyWithDefault("HKCR\\" + progId + "\\shell\\open\\command", REG_SZ,
                                         "c:\\quorven\\quorven.exe \"%1\""));
    }
    static RunResult Run(const std::vector<std::string>& utf8Args) {
        RunOptions options;
        options.utf8Arguments = true;
        return RunAndAnswer(kTarvex, utf8Args, options);
    }
};

// a-macron has no spelling in code page 1252; its best fit is "a".
TEST_F(UnicodeArguments, UnsetOfAnExtensionWithAMacronRemovesNothing) {
    Associate(".pas", "QuorvenUnit");
    Associate(".p?s", "QuorvenUnit");
    const RunResult run = Run({"-u.p\u0101s", "-c.p\u0101s", "-c.pas"});
    ASSERT_TRUE(run.Completed()) << run.error;
    EXPECT_EQ(run.Texts(), (std::vector<std::string>{
                               "Extension '.p?s' is NOT registered with Quorven IDE.",
                               "Extension '.pas' is REGISTERED with Quorven IDE.",
                           }))
        << "the -u of a text without a token shows nothing";
    EXPECT_TRUE(KeyExists("HKCR\\.pas"));
    EXPECT_TRUE(KeyExists("HKCR\\.p?s"));
    EXPECT_TRUE(KeyExists("HKCR\\QuorvenUnit\\shell\\open\\command"));
    EXPECT_EQ(run.exitCode, 0u);
}

TEST_F(UnicodeArguments, SetOfAnExtensionWithACyrillicLetterFailsAndCreatesNothing) {
    const RunResult run = Run({"-s.qpi\u0416", "-u.qpi\u0416"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].caption, "Error:");
    EXPECT_EQ(run.boxes[0].text, "Assocciation of '.qpi?' file type failed.");
    EXPECT_EQ(run.boxes[1].text,
              "Extension '.qpi?' is NOT registered with Quorven IDE.\rNothing to delete...");
    for (const std::string key : {"HKCR\\.qpi?", "HKCR\\.qpi", "HKCR\\QuorvenProject"}) {
        EXPECT_FALSE(KeyExists(key)) << key;
    }
}

// e-acute is spelt exactly in code page 1252: the key is made and found.
TEST_F(UnicodeArguments, AnExtensionTheCodePageSpellsIsSetCheckedAndRemoved) {
    const RunResult run = Run({"-s.qpi\u00e9", "-c.QPI\u00c9"});
    ASSERT_TRUE(run.Completed()) << run.error;
    EXPECT_EQ(run.Texts(), (std::vector<std::string>{
                               "Assocciation of '.qpi\xE9' file type is succesful.",
                               "Extension '.QPI\xC9' is REGISTERED with Quorven IDE.",
                           }));
    const auto progId = ReadDefault("HKCR\\.qpi\xE9");
    ASSERT_TRUE(progId);
    EXPECT_EQ(progId->data, "QuorvenProject");

    const RunResult unset = Run({"-u.qpi\u00e9"});
    ASSERT_TRUE(unset.Completed()) << unset.error;
    EXPECT_EQ(unset.Texts(),
              std::vector<std::string>{"Disassocciation of '.qpi\xE9' file type is succesful."});
    EXPECT_FALSE(KeyExists("HKCR\\.qpi\xE9"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
}

} // namespace
} // namespace tarvex::e2e
