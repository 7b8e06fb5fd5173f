// The -s and -u switches through the program body.
#include "test_support.h"

namespace tarvex::testing {
namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// The expected (caption, text) pairs of the boxes. The text quotes the extension as typed after
// the switch, so "-sqpi" reports 'qpi'.
std::pair<std::string, std::string> SetOk(const std::string& ext) {
    return {"Information:", "Assocciation of '" + ext + "' file type is succesful."};
}
std::pair<std::string, std::string> SetFailed(const std::string& ext) {
    return {"Error:", "Assocciation of '" + ext + "' file type failed."};
}
std::pair<std::string, std::string> UnsetOk(const std::string& ext) {
    return {"Information:", "Disassocciation of '" + ext + "' file type is succesful."};
}
std::pair<std::string, std::string> UnsetFailed(const std::string& ext) {
    return {"Error:", "Disassocciation of '" + ext + "' file type failed."};
}
std::pair<std::string, std::string> NothingToDelete(const std::string& ext) {
    // A carriage return separates the two sentences of the warning text.
    return {"Warning:",
            "Extension '" + ext + "' is NOT registered with Quorven IDE.\rNothing to delete..."};
}

// One run: how the store is prepared, the arguments, the expected order of events, the boxes
// shown, and what each extension key names afterwards.
struct SwitchCase {
    std::string name;
    std::function<void(MemoryRegistry&)> build;
    std::vector<std::string> args;
    std::vector<std::string> events; // boxes by caption and notifications, in order
    Boxes boxes;
    // Extension key -> ProgID it names afterwards ("" for no key).
    std::vector<std::pair<std::string, std::string>> keys;
};

class SwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchesTest, WritesNotifiesAndReports) {
    ProgramHarness h;
    GetParam().build(h.store);
    // Every case in the table exits with 0, including those that show an error box.
    EXPECT_EQ(h.Run(GetParam().args), 0);
    EXPECT_EQ(h.Boxes(), GetParam().boxes);
    EXPECT_EQ(h.gui.events, GetParam().events);
    for (const auto& n : h.shell.notifications) {
        // Each notification must carry event 0x08000000 with zero flags and both item pointers
        // null. The number of notifications is checked through the "notify" events.
        EXPECT_EQ(n.eventId, 0x08000000);
        EXPECT_EQ(n.flags, 0u);
        EXPECT_EQ(n.item1, nullptr);
        EXPECT_EQ(n.item2, nullptr);
    }
    // An empty ProgID means the extension key must not exist. Otherwise the key must name that
    // ProgID, and the ProgID must carry the open command.
    for (const auto& [key, progId] : GetParam().keys) {
        if (progId.empty()) {
            EXPECT_FALSE(h.store.KeyExists(Hkcr(key))) << key;
        } else {
            EXPECT_EQ(h.store.GetString(Hkcr(key)), progId) << key;
            EXPECT_EQ(h.store.GetString(Hkcr(progId + "\\shell\\open\\command")),
                      std::string(kOpenCommand));
        }
    }
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
}

void Nothing(MemoryRegistry&) {}
// Denying ".qpi" makes the very first step of the set fail, so nothing is written.
void QpiDenied(MemoryRegistry& s) {
    s.DenyAccess(Hkcr(".qpi"));
}
void QpiSet(MemoryRegistry& s) {
    PutAssociation(s, kFileTypes[0]);
}
// The whole association exists, but its command key cannot be deleted, so the unset fails.
void QpiUndeletable(MemoryRegistry& s) {
    QpiSet(s);
    s.RefuseDelete(Hkcr("QuorvenProject\\shell\\open\\command"));
}

// A successful switch notifies the shell before its box is shown.
const std::vector<std::string> kOk{"notify", "box Information:"};

// Extensions that match no row, such as ".QPI" and ".foo", give no box and no notification, and an
// existing association stays. ".qpix" and ".foo.qpi" are written under their own keys, not ".qpi".
// A later unmatched switch is skipped silently. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchesTest,
    ::testing::Values(
        SwitchCase{"Set", Nothing, {"-s.qpi"}, kOk, {SetOk(".qpi")}, {{".qpi", "QuorvenProject"}}},
        SwitchCase{
            "SetWithoutDot", Nothing, {"-sqpi"}, kOk, {SetOk("qpi")}, {{".qpi", "QuorvenProject"}}},
        SwitchCase{"NoToken",
                   QpiSet,
                   {"-s.QPI", "-s.foo", "-u.QPI", "-u.foo"},
                   {},
                   {},
                   {{".qpi", "QuorvenProject"}, {".foo", ""}}},
        SwitchCase{"TokenInsideALongerExtension",
                   Nothing,
                   {"-s.qpix", "-s.foo.qpi"},
                   {"notify", "box Information:", "notify", "box Information:"},
                   {SetOk(".qpix"), SetOk(".foo.qpi")},
                   {{".qpix", "QuorvenProject"}, {".foo.qpi", "QuorvenProject"}, {".qpi", ""}}},
        SwitchCase{"TableOrderDecides",
                   Nothing,
                   {"-s.incpas", "-s.ppinc"},
                   {"notify", "box Information:", "notify", "box Information:"},
                   {SetOk(".incpas"), SetOk(".ppinc")},
                   {{".incpas", "QuorvenUnit"}, {".ppinc", "QuorvenFPCUnit"}}},
        SwitchCase{
            "EachType",
            Nothing,
            {"-s.pas", "-s.pp", "-s.inc"},
            {"notify", "box Information:", "notify", "box Information:", "notify",
             "box Information:"},
            {SetOk(".pas"), SetOk(".pp"), SetOk(".inc")},
            {{".pas", "QuorvenUnit"}, {".pp", "QuorvenFPCUnit"}, {".inc", "QuorvenInclude"}}},
        SwitchCase{"SetTwice",
                   Nothing,
                   {"-s.qpi", "-s.qpi"},
                   {"notify", "box Information:", "notify", "box Information:"},
                   {SetOk(".qpi"), SetOk(".qpi")},
                   {{".qpi", "QuorvenProject"}}},
        SwitchCase{"SetThenUnset",
                   Nothing,
                   {"-s.qpi", "-u.qpi"},
                   {"notify", "box Information:", "notify", "box Information:"},
                   {SetOk(".qpi"), UnsetOk(".qpi")},
                   {{".qpi", ""}, {"QuorvenProject", ""}}},
        SwitchCase{"UnsetNotAssociated",
                   Nothing,
                   {"-u.qpi"},
                   {"box Warning:"},
                   {NothingToDelete(".qpi")},
                   {}},
        SwitchCase{"SetFails",
                   QpiDenied,
                   {"-s.qpi"},
                   {"box Error:"},
                   {SetFailed(".qpi")},
                   {{".qpi", ""}, {"QuorvenProject", ""}}},
        SwitchCase{
            "UnsetFails", QpiUndeletable, {"-u.qpi"}, {"box Error:"}, {UnsetFailed(".qpi")}, {}},
        SwitchCase{"LaterSetWithoutToken",
                   Nothing,
                   {"-s.qpi", "-s.foo"},
                   kOk,
                   {SetOk(".qpi")},
                   {{".foo", ""}}}),
    [](const auto& instance) { return instance.param.name; });

// A failed value write at shell\open gives a single report box with OK and Cancel instead of the
// error box and sends no notification. The run ends with 217, and no second box appears for "-h".
TEST(SwitchesErrorTest, ARegistryErrorInASwitchShowsNoBoxOfItsOwnAndNotifiesNothing) {
    ProgramHarness h;
    h.store.FailValueWrites(Hkcr("QuorvenProject\\shell\\open"));
    EXPECT_EQ(h.Run({"-s.qpi", "-h"}), 217);
    ASSERT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_EQ(h.gui.boxes[0].flags, kReportFlags);
    // The report text begins with the exception message, a period and two carriage returns.
    EXPECT_EQ(h.gui.boxes[0].text.substr(0, 38), "Failed to set data for value \"\".\r\rPres");
    EXPECT_TRUE(h.shell.notifications.empty());
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
}

// The default of ".qpi" is a DWORD, not a string, so the unset raises a report. Answering Cancel
// ends the run with 0 before "-s.qpi" runs.
TEST(SwitchesErrorTest, UnsetOfAnExtensionWhoseValueIsNoStringEndsTheRun) {
    ProgramHarness h;
    PutDword(h.store, Hkcr(".qpi"));
    h.gui.answer = [](const ShownBox&) { return gui::kIdCancel; };
    EXPECT_EQ(h.Run({"-u.qpi", "-s.qpi"}), 0);
    ASSERT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_EQ(h.gui.boxes[0].flags, kReportFlags);
    // The absence of the ProgID key confirms that the later set switch never ran.
    EXPECT_FALSE(h.store.KeyExists(Hkcr("QuorvenProject")));
}

} // namespace
} // namespace tarvex::testing
