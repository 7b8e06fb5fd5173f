// Removal over key trees another program may have written to hide keys or
// to stall a cleaner: names that hold or begin with a zero character (only
// the native calls make them) and chains hundreds of keys deep. tarvex.exe
// ends with its box, takes the asked trees whole and leaves every other key.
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
const std::string kZero(1, '\0');

// Keys beside the asked trees whose names begin like theirs: they stay.
const std::string kBesideProgId = "HKCR\\QuorvenProject" + kZero + "evil";
const std::string kBesideExtension = "HKCR\\.qpi" + kZero + "x";

class HiddenKeys : public RegistryTreesTest {
protected:
    HiddenKeys()
        : RegistryTreesTest({"HKCR\\.qpi", "HKCR\\QuorvenProject", "HKCR\\.pas",
                             "HKCR\\QuorvenUnit", kBesideProgId, kBesideExtension}) {}
    static void Make(const std::string& path) {
        ASSERT_TRUE(CreateCountedKey(path)) << path.size();
    }
    // A run that must end by itself, its boxes answered, within the
    // driver's timeout.
    static std::vector<std::string> Run(const std::vector<std::string>& args) {
        const RunResult run = RunAndAnswer(kTarvex, args);
        EXPECT_TRUE(run.Completed()) << run.error;
        EXPECT_EQ(run.exitCode, 0u);
        return run.Texts();
    }
};

TEST_F(HiddenKeys, UnsetTakesZeroNamedKeysWithTheTreesAndLeavesTheKeysBeside) {
    ASSERT_EQ(Run({"-s.qpi"}),
              std::vector<std::string>{"Assocciation of '.qpi' file type is succesful."});
    // A name that is only a zero, and names that begin with one, in both
    // trees: cut at the zero, each would name its own parent.
    Make("HKCR\\.qpi\\" + kZero);
    Make("HKCR\\.qpi\\" + kZero + "hidden\\" + kZero + "deeper");
    Make("HKCR\\QuorvenProject\\shell\\" + kZero);
    Make("HKCR\\QuorvenProject\\" + kZero + "a\\b" + kZero + "c");
    Make(kBesideProgId);
    Make(kBesideExtension + "\\inner");

    EXPECT_EQ(Run({"-u.qpi"}),
              std::vector<std::string>{"Disassocciation of '.qpi' file type is succesful."});
    EXPECT_FALSE(CountedKeyExists("HKCR\\.qpi"));
    EXPECT_FALSE(CountedKeyExists("HKCR\\QuorvenProject"));
    EXPECT_TRUE(CountedKeyExists(kBesideProgId));
    EXPECT_TRUE(CountedKeyExists(kBesideExtension + "\\inner"));
}

// A link whose name begins with a zero, inside the ProgID's tree, pointing
// at the system's CLSID tree; a name of the longest length the registry
// takes beside it. The link goes as itself; CLSID stays whole.
TEST_F(HiddenKeys, UnsetDeletesAZeroNamedLinkItselfAndNeverItsTarget) {
    ASSERT_EQ(Run({"-s.qpi"}),
              std::vector<std::string>{"Assocciation of '.qpi' file type is succesful."});
    const std::size_t clsid = CountedTreeSize("HKCR\\CLSID");
    ASSERT_GT(clsid, 10u);
    ASSERT_TRUE(CreateCountedLink("HKCR\\QuorvenProject\\shell\\" + kZero + "link", "HKCR\\CLSID"));
    Make("HKCR\\QuorvenProject\\" + std::string(256, 'n') + "\\" + kZero);
    EXPECT_EQ(Run({"-u.qpi"}),
              std::vector<std::string>{"Disassocciation of '.qpi' file type is succesful."});
    EXPECT_FALSE(CountedKeyExists("HKCR\\QuorvenProject"));
    EXPECT_EQ(CountedTreeSize("HKCR\\CLSID"), clsid);
}

TEST_F(HiddenKeys, UnsetTakesAChainHundredsOfKeysDeep) {
    ASSERT_EQ(Run({"-s.pas"}),
              std::vector<std::string>{"Assocciation of '.pas' file type is succesful."});
    std::string chain = "HKCR\\QuorvenUnit\\shell";
    for (int depth = 0; depth < 300; ++depth) {
        chain += depth % 50 == 0 ? "\\" + kZero : "\\level";
    }
    Make(chain);
    ASSERT_TRUE(CountedKeyExists(chain));
    EXPECT_EQ(Run({"-u.pas", "-c.pas"}),
              (std::vector<std::string>{"Disassocciation of '.pas' file type is succesful.",
                                        "Extension '.pas' is NOT registered with Quorven IDE."}));
    EXPECT_FALSE(CountedKeyExists("HKCR\\QuorvenUnit"));
    EXPECT_FALSE(CountedKeyExists("HKCR\\.pas"));
}

} // namespace
} // namespace tarvex::e2e
