// tarvex.exe reads an extension's value as the registry and the shell
// resolve it, and compares names as the registry does: values and names
// beyond ASCII that name no ProgID of ours keep nothing; a name that folds
// into our tree beyond ASCII keeps it; a value with text after a zero or a
// trailing separator names our ProgID.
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
const std::string kLongExtension = "HKCR\\." + std::string(255, 'l'); // 256 with its dot
const std::string kSurrogateExtension = "HKCR\\.\xED\xA0\x80x";       // as the registry lists it

class Resolution : public RegistryTreesTest {
protected:
    Resolution()
        : RegistryTreesTest({"HKCR\\.qpi", "HKCR\\QuorvenProject", "HKCR\\.pas",
                             "HKCR\\QuorvenUnit", "HKCR\\.pp", "HKCR\\QuorvenFPCUnit",
                             "HKCR\\.tdoc", "HKCR\\.tfold", kLongExtension, kSurrogateExtension}) {}
    static std::vector<std::string> Run(const std::vector<std::string>& args) {
        const RunResult run = RunAndAnswer(kTarvex, args);
        EXPECT_TRUE(run.Completed()) << run.error;
        return run.Texts();
    }
};

TEST_F(Resolution, UnrelatedValuesAndNamesBeyondAsciiLeaveOurProgIdFree) {
    // A localised ProgID of another program, and root names of the longest
    // length and with an unpaired surrogate.
    ASSERT_TRUE(CreateKeyWithDefaultUtf8("HKCR\\.tdoc", "Word.\xD0\x94\xD0\xBE\xD0\xBA"));
    ASSERT_TRUE(CreateKeyWithDefaultUtf8(kLongExtension, "txtfile"));
    ASSERT_TRUE(CreateCountedKey(kSurrogateExtension));
    EXPECT_EQ(Run({"-s.qpi", "-u.qpi"}),
              (std::vector<std::string>{"Assocciation of '.qpi' file type is succesful.",
                                        "Disassocciation of '.qpi' file type is succesful."}));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
    EXPECT_TRUE(CountedKeyExists(kLongExtension));
    EXPECT_TRUE(CountedKeyExists(kSurrogateExtension));
}

TEST_F(Resolution, AnotherExtensionFoldedIntoOurTreeBeyondAsciiKeepsIt) {
    // Cyrillic "ШELL": the registry folds it to QuorvenProject's "shell".
    ASSERT_TRUE(CreateKeyWithDefaultUtf8("HKCR\\.tfold", "QUORVENPROJECT\\\xD0\xA8"
                                                         "ELL"));
    EXPECT_EQ(Run({"-s.qpi", "-u.qpi"}),
              (std::vector<std::string>{"Assocciation of '.qpi' file type is succesful.",
                                        "Disassocciation of '.qpi' file type is succesful."}));
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    EXPECT_TRUE(KeyExists("HKCR\\QuorvenProject\\shell\\open\\command"));
}

TEST_F(Resolution, AValueTheRegistryResolvesToOurProgIdIsRegisteredAndRemovedWhole) {
    ASSERT_EQ(Run({"-s.pas", "-s.pp"}).size(), 2u);
    ASSERT_TRUE(CreateKeyWithDefault("HKCR\\.pas", REG_SZ, std::string("QuorvenUnit\0junk", 16)));
    ASSERT_TRUE(CreateKeyWithDefault("HKCR\\.pp", REG_SZ, "QuorvenFPCUnit\\"));
    EXPECT_EQ(Run({"-c.pas", "-c.pp", "-u.pas", "-u.pp"}),
              (std::vector<std::string>{"Extension '.pas' is REGISTERED with Quorven IDE.",
                                        "Extension '.pp' is REGISTERED with Quorven IDE.",
                                        "Disassocciation of '.pas' file type is succesful.",
                                        "Disassocciation of '.pp' file type is succesful."}));
    for (const char* key :
         {"HKCR\\.pas", "HKCR\\QuorvenUnit", "HKCR\\.pp", "HKCR\\QuorvenFPCUnit"}) {
        EXPECT_FALSE(KeyExists(key)) << key;
    }
}

} // namespace
} // namespace tarvex::e2e
