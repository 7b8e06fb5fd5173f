// tarvex.exe against link keys in HKEY_CLASSES_ROOT under Wine: a removal
// deletes a link inside its ProgID and leaves the link's target whole, and
// a set writes nothing through an extension key or ProgID key that is a
// link, whatever box it shows for it.
#include "registry_helper.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

// Keys a test may turn into links. Clean deletes each one as a link, found by IsLink, before it
// removes the trees.
const std::vector<std::string> kLinks{"HKCR\\QuorvenProject\\Evil", "HKCR\\.qpi",
                                      "HKCR\\QuorvenProject"};
// Every key the tests write, removed as whole trees before and after each test.
const std::vector<std::string> kTrees{"HKCR\\.qpi",          "HKCR\\QuorvenProject",
                                      "HKCR\\Victim.Target", "HKCR\\Victim.Ext",
                                      "HKCR\\Victim.Prog",   "HKCR\\Other.Editor"};

class LinkKeys : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Runs in both SetUp and TearDown, so a failed test leaves nothing for the next. A failing
    // ASSERT ends Clean early and fails the test.
    static void Clean() {
        for (const auto& link : kLinks) {
            if (IsLink(link)) {
                ASSERT_TRUE(DeleteLink(link)) << link;
            }
        }
        for (const auto& tree : kTrees) {
            ASSERT_TRUE(DeleteTree(tree)) << tree;
        }
    }
    // Writes a REG_SZ default value, creating the key and any missing parents.
    static void Put(const std::string& path, const std::string& text) {
        ASSERT_TRUE(CreateKeyWithDefault(path, REG_SZ, text)) << path;
    }
    // "(missing)" stands for an absent key or default value, so a failed EXPECT_EQ prints
    // something readable.
    static std::string Default(const std::string& path) {
        const auto value = ReadDefault(path);
        return value ? value->data : "(missing)";
    }
};

TEST_F(LinkKeys, RemovalDeletesALinkInsideTheProgIdAndKeepsItsTarget) {
    Put("HKCR\\.qpi", "QuorvenProject");
    Put("HKCR\\QuorvenProject", "Quorven Project Information");
    Put("HKCR\\QuorvenProject\\shell\\open\\command", "c:\\quorven\\quorven.exe \"%1\"");
    Put("HKCR\\Victim.Target", "victim");
    Put("HKCR\\Victim.Target\\shell\\open\\command", "victim.exe \"%1\"");
    // The link sits inside the ProgID's tree and points at another program's tree, which the
    // removal must not enter.
    ASSERT_TRUE(CreateLink("HKCR\\QuorvenProject\\Evil", "HKCR\\Victim.Target"));

    const RunResult run = RunAndAnswer(kTarvex, {"-u.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Disassocciation of '.qpi' file type is succesful.");
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    EXPECT_FALSE(IsLink("HKCR\\QuorvenProject\\Evil"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
    // The target's values survive, so the removal deleted the link as itself and did not follow
    // it.
    EXPECT_EQ(Default("HKCR\\Victim.Target"), "victim");
    EXPECT_EQ(Default("HKCR\\Victim.Target\\shell\\open\\command"), "victim.exe \"%1\"");
}

TEST_F(LinkKeys, SetWritesNothingThroughALinkedExtensionKeyAndUnsetDeletesOnlyTheLink) {
    Put("HKCR\\Victim.Ext", "Victim.Prog");
    Put("HKCR\\Victim.Prog\\shell\\open\\command", "victim.exe \"%1\"");
    // The extension key itself is the link, so any write by the set would land in Victim.Ext.
    ASSERT_TRUE(CreateLink("HKCR\\.qpi", "HKCR\\Victim.Ext"));

    const RunResult run = RunAndAnswer(kTarvex, {"-s.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Assocciation of '.qpi' file type failed.");
    // The failed set leaves the link in place and its target's default unchanged.
    EXPECT_TRUE(IsLink("HKCR\\.qpi"));
    EXPECT_EQ(Default("HKCR\\Victim.Ext"), "Victim.Prog");

    // The check reads through the link, as the shell would; the removal
    // deletes the link alone.
    const RunResult unset = RunAndAnswer(kTarvex, {"-u.qpi"});
    ASSERT_TRUE(unset.Completed()) << unset.error;
    ASSERT_EQ(unset.boxes.size(), 1u);
    EXPECT_EQ(unset.boxes[0].text, "Disassocciation of '.qpi' file type is succesful.");
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    // Only the link went; the tree it pointed at and the ProgID that tree names keep their values.
    EXPECT_EQ(Default("HKCR\\Victim.Ext"), "Victim.Prog");
    EXPECT_EQ(Default("HKCR\\Victim.Prog\\shell\\open\\command"), "victim.exe \"%1\"");
}

TEST_F(LinkKeys, SetWritesNothingThroughALinkedProgId) {
    Put("HKCR\\Other.Editor", "Other editor");
    Put("HKCR\\Other.Editor\\shell\\open", "Edit");
    Put("HKCR\\Other.Editor\\shell\\open\\command", "other.exe \"%1\"");
    // The ProgID key is the link this time; the checks below cover the target's existing values
    // and a DefaultIcon key the set must not add.
    ASSERT_TRUE(CreateLink("HKCR\\QuorvenProject", "HKCR\\Other.Editor"));

    const RunResult run = RunAndAnswer(kTarvex, {"-s.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Assocciation of '.qpi' file type failed.");
    EXPECT_TRUE(IsLink("HKCR\\QuorvenProject"));
    EXPECT_EQ(Default("HKCR\\Other.Editor"), "Other editor");
    EXPECT_EQ(Default("HKCR\\Other.Editor\\shell\\open"), "Edit");
    EXPECT_EQ(Default("HKCR\\Other.Editor\\shell\\open\\command"), "other.exe \"%1\"");
    EXPECT_FALSE(KeyExists("HKCR\\Other.Editor\\DefaultIcon"));
}

} // namespace
} // namespace tarvex::e2e
