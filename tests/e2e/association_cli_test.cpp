// tarvex.exe from the command line against the registry of the test prefix:
// the boxes of a whole run, the check of associations prepared with reg.exe,
// the set and unset switches read back with reg.exe, and a registry error.
#include "registry_helper.h"
#include "registry_trees_fixture.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

// The program under test, taken from the TARVEX_EXE build definition and turned into a Windows
// path once, before any test runs it.
const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

// One message box as the tests compare it; buttons are left out and checked apart in Boxes, so the
// defaulted equality compares only caption, text and icon.
struct Box {
    std::string caption;
    std::string text;
    std::string icon;
    bool operator==(const Box&) const = default;
};

// Lets gtest print Box values when an EXPECT_EQ over box vectors fails, so a mismatch shows every
// caption, text and icon side by side.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{" << box.caption << " | " << box.text << " | " << box.icon << "}";
}

// Copies a run's recorded boxes in the order they appeared, expecting each to have offered only an
// OK button; a box with other buttons fails the test but is still kept in the result.
std::vector<Box> Boxes(const RunResult& run) {
    std::vector<Box> boxes;
    for (const auto& record : run.boxes) {
        EXPECT_EQ(record.buttons, std::vector<int>{IDOK}) << record.text;
        boxes.push_back({record.caption, record.text, record.icon});
    }
    return boxes;
}

// The help text exactly as the program shows it, with \r as the line break, since it is compared
// byte for byte against the box text.
const std::string kHelp = "Command line parameters:\r-c<ext> or -c<.ext>\rChecks for "
                          "assocciation of Quorven with the <ext> filetype.\r\r-s<ext> or "
                          "-s<.ext>\rAssigns an assocciation of the <ext> filetype with "
                          "Quorven.\r\r-u<ext> or -u<.ext>\rDeletes an assocciation of the "
                          "<ext> filetype with Quorven.\r\r-h\rDisplays this screen.";

// Keys the tests write; removed before and after each test.
const std::vector<std::string> kTouched{
    "HKCR\\.qpi",        "HKCR\\QuorvenProject", "HKCR\\.pas", "HKCR\\.pasx",
    "HKCR\\QuorvenUnit", "HKCR\\.foo",           "HKCR\\.bad", "HKCR\\Other.Editor",
};

// Hands kTouched to the base fixture, which clears those keys before and after each test, so every
// test starts with none of them present.
class TarvexAssociations : public RegistryTreesTest {
protected:
    TarvexAssociations() : RegistryTreesTest(kTouched) {}
    // Sets the default value (/ve) of key through reg.exe, with /f overwriting without a prompt;
    // the ASSERT ends only this helper, so the calling test goes on after a failed add.
    static void RegAdd(const std::string& key, const std::string& type, const std::string& data) {
        const CapturedRun run = RunReg({"add", key, "/ve", "/t", type, "/d", data, "/f"});
        ASSERT_TRUE(run.started && run.exitCode == 0) << "reg add " << key << ": " << run.output;
    }
    // The default value as reg.exe shows it: "REG_SZ    text".
    static std::string RegQuery(const std::string& key) {
        // A failed query, such as one on a missing key, gives "(missing)" instead of an empty
        // string, so a comparison names the cause.
        const CapturedRun run = RunReg({"query", key, "/ve"});
        if (!run.started || run.exitCode != 0) {
            return "(missing)";
        }
        const auto at = run.output.find("REG_");
        if (at == std::string::npos) {
            return "(no value)";
        }
        // The value line runs from "REG_" to the line end; if no line end follows, npos minus at
        // is clamped by substr to the rest of the output.
        std::string line = run.output.substr(at, run.output.find_first_of("\r\n", at) - at);
        // reg.exe separates the type and the data with four blanks.
        const auto gap = line.find("    ");
        // "REG_SZ    QuorvenProject" becomes "REG_SZ QuorvenProject"; a key with no default value
        // reads "REG_SZ (value not set)", as the shell check below expects.
        return gap == std::string::npos ? line : line.substr(0, gap) + " " + line.substr(gap + 4);
    }
};

// Arguments are numbered from 1, so -H is #2 and the bare -c is #8; "xc.qpi" is expected to act as
// a check of .qpi, and "-x.qpi" is reported by its first two characters only.
TEST_F(TarvexAssociations, AWholeRunShowsOneBoxPerArgumentInOrder) {
    const RunResult run =
        RunAndAnswer(kTarvex, {"-h", "-H", "x", "", "-x.qpi", "xc.qpi", "-c.foo", "-c"});
    ASSERT_TRUE(run.Completed()) << run.error;
    const std::vector<Box> expected{
        {"Help:", kHelp, "question"},
        {"Warning:", "Parameter #2 (-H) has no value.", "warning"},
        {"Error:", "Invalid parameter: x", "error"},
        {"Error:", "Invalid parameter: ", "error"},
        {"Error:", "Invalid parameter: -x", "error"},
        {"Warning:", "Extension '.qpi' is NOT registered with Quorven IDE.", "warning"},
        {"Warning:", "Extension '.foo' is NOT registered with Quorven IDE.", "warning"},
        {"Warning:", "Parameter #8 (-c) has no value.", "warning"},
    };
    EXPECT_EQ(Boxes(run), expected);
    EXPECT_EQ(run.exitCode, 0u);
}

TEST_F(TarvexAssociations, FindsAnAssociationWrittenWithRegAdd) {
    RegAdd("HKCR\\.qpi", "REG_SZ", "Other.Editor");
    RegAdd("HKCR\\Other.Editor", "REG_SZ", "Some editor");
    RegAdd("HKCR\\Other.Editor\\shell\\open\\command", "REG_EXPAND_SZ", "%ProgramFiles%\\e.exe");
    // The second argument has no dot and is upper case, yet it is expected to find the same
    // association, and its box repeats the argument as given.
    const RunResult run = RunAndAnswer(kTarvex, {"-c.qpi", "-cQPI"});
    ASSERT_TRUE(run.Completed()) << run.error;
    const std::vector<Box> expected{
        {"Information:", "Extension '.qpi' is REGISTERED with Quorven IDE.", "information"},
        {"Information:", "Extension 'QPI' is REGISTERED with Quorven IDE.", "information"},
    };
    EXPECT_EQ(Boxes(run), expected);
    EXPECT_EQ(run.exitCode, 0u);
}

// The answer given to the error box, and the exit code the run is then expected to end with.
struct ErrorCase {
    Answer answer;
    DWORD status;
};

class TarvexRegistryError : public TarvexAssociations,
                            public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TarvexRegistryError, ADwordDefaultValueEndsTheRunWithTheErrorReport) {
    RegAdd("HKCR\\.bad", "REG_DWORD", "1");
    RunOptions options;
    // Answers go to the boxes in order: OK closes the help box and the second answer goes to the
    // error box; no third box appears, because the run stops at the error.
    options.answers = {Answer::Ok, GetParam().answer};
    const RunResult run = RunAndAnswer(kTarvex, {"-h", "-c.bad", "-h"}, options);
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 2u) << "the argument after the error is not handled";
    EXPECT_EQ(run.boxes[0].caption, "Help:");
    EXPECT_EQ(run.boxes[1].caption, "tarvex");
    EXPECT_EQ(run.boxes[1].text, "Invalid registry data type: \"\".\r\rPress OK to ignore and "
                                 "risk data corruption.\rPress Cancel to kill the program.");
    EXPECT_EQ(run.boxes[1].buttons, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(run.boxes[1].icon, "error");
    EXPECT_EQ(run.exitCode, GetParam().status);
}

// OK on the error box ends the run with exit code 217, while Cancel or closing the box ends it
// with 0.
INSTANTIATE_TEST_SUITE_P(Answers, TarvexRegistryError,
                         ::testing::Values(ErrorCase{Answer::Ok, 217}, ErrorCase{Answer::Cancel, 0},
                                           ErrorCase{Answer::Close, 0}));

TEST_F(TarvexAssociations, SetWritesTheFiveKeysAndUnsetRemovesThem) {
    const RunResult set = RunAndAnswer(kTarvex, {"-s.qpi", "-c.qpi"});
    ASSERT_TRUE(set.Completed()) << set.error;
    const std::vector<Box> setBoxes{
        {"Information:", "Assocciation of '.qpi' file type is succesful.", "information"},
        {"Information:", "Extension '.qpi' is REGISTERED with Quorven IDE.", "information"},
    };
    EXPECT_EQ(Boxes(set), setBoxes);
    EXPECT_EQ(RegQuery("HKCR\\.qpi"), "REG_SZ QuorvenProject");
    EXPECT_EQ(RegQuery("HKCR\\QuorvenProject"), "REG_SZ Quorven Project Information");
    EXPECT_EQ(RegQuery("HKCR\\QuorvenProject\\DefaultIcon"),
              "REG_SZ c:\\quorven\\images\\QuorvenProject.ico");
    EXPECT_EQ(RegQuery("HKCR\\QuorvenProject\\shell\\open"), "REG_SZ Open with Quorven IDE");
    EXPECT_EQ(RegQuery("HKCR\\QuorvenProject\\shell\\open\\command"),
              "REG_SZ c:\\quorven\\quorven.exe \"%1\"");
    // Reads the stored type apart from reg.exe's text, pinning it to REG_SZ even though the data
    // holds "%1".
    const auto command = ReadDefault("HKCR\\QuorvenProject\\shell\\open\\command");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->type, static_cast<std::uint32_t>(REG_SZ));
    // The shell key exists only as a parent of open, so it has no default value of its own.
    EXPECT_EQ(RegQuery("HKCR\\QuorvenProject\\shell"), "REG_SZ (value not set)");

    const RunResult unset = RunAndAnswer(kTarvex, {"-u.qpi", "-c.qpi"});
    ASSERT_TRUE(unset.Completed()) << unset.error;
    const std::vector<Box> unsetBoxes{
        {"Information:", "Disassocciation of '.qpi' file type is succesful.", "information"},
        {"Warning:", "Extension '.qpi' is NOT registered with Quorven IDE.", "warning"},
    };
    EXPECT_EQ(Boxes(unset), unsetBoxes);
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
    EXPECT_EQ(unset.exitCode, 0u);
}

// Both lines are expected in one box, joined by \r.
TEST_F(TarvexAssociations, UnsetOfWhatIsNotAssociatedWarnsOnTwoLines) {
    const RunResult run = RunAndAnswer(kTarvex, {"-u.qpi"});
    ASSERT_TRUE(run.Completed()) << run.error;
    const std::vector<Box> expected{
        {"Warning:", "Extension '.qpi' is NOT registered with Quorven IDE.\rNothing to delete...",
         "warning"},
    };
    EXPECT_EQ(Boxes(run), expected);
}

// By these expectations, -s with .QPI or .foo and -u with .foo show no box and write no key,
// unlike -c, which reports on any extension.
TEST_F(TarvexAssociations, SwitchesWithoutATokenDoNothing) {
    const RunResult run = RunAndAnswer(kTarvex, {"-s.QPI", "-s.foo", "-u.foo"});
    ASSERT_TRUE(run.Completed()) << run.error;
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    EXPECT_FALSE(KeyExists("HKCR\\.foo"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
}

// .pas and .pasx share the QuorvenUnit ProgID, so removing .pas must leave QuorvenUnit and its
// command in place while .pasx still names it.
TEST_F(TarvexAssociations, AProgIdSharedWithAnotherExtensionSurvivesItsRemoval) {
    const RunResult run = RunAndAnswer(kTarvex, {"-s.pasx", "-s.pas", "-u.pas", "-c.pasx"});
    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), 4u);
    EXPECT_EQ(run.boxes[2].text, "Disassocciation of '.pas' file type is succesful.");
    EXPECT_EQ(run.boxes[3].text, "Extension '.pasx' is REGISTERED with Quorven IDE.");
    EXPECT_FALSE(KeyExists("HKCR\\.pas"));
    EXPECT_EQ(RegQuery("HKCR\\.pasx"), "REG_SZ QuorvenUnit");
    EXPECT_EQ(RegQuery("HKCR\\QuorvenUnit\\shell\\open\\command"),
              "REG_SZ c:\\quorven\\quorven.exe \"%1\"");
}

} // namespace
} // namespace tarvex::e2e
