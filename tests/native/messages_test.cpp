// The message-box routine and the main module's named texts.
#include "app/named_texts.h"
#include "app/show_msg.h"
#include "test_support.h"

#include <algorithm>

namespace tarvex::testing {
namespace {

struct IconCase {
    std::string caption;
    std::uint32_t flags;
};

class IconForCaptionTest : public ::testing::TestWithParam<IconCase> {};

// Only the first byte of the caption picks the icon: "E" alone gives the same flag as "Error:",
// while a lowercase letter, a leading space, an empty caption or a different first byte gives 0.
// The caption and text are passed on unchanged.
TEST_P(IconForCaptionTest, FirstByteOfTheCaptionPicksTheIconAndNothingElse) {
    WindowlessGui gui;
    gui::TApplication app(gui);
    ShowMsg(app, GetParam().caption, "text");
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].flags, GetParam().flags);
    EXPECT_EQ(gui.boxes[0].caption, GetParam().caption);
    EXPECT_EQ(gui.boxes[0].text, "text");
}

INSTANTIATE_TEST_SUITE_P(
    Captions, IconForCaptionTest,
    ::testing::Values(IconCase{"Error:", 0x10}, IconCase{"Help:", 0x20}, IconCase{"Warning:", 0x30},
                      IconCase{"Information:", 0x40}, IconCase{"E", 0x10}, IconCase{"error:", 0},
                      IconCase{"help:", 0}, IconCase{"info", 0}, IconCase{"warn", 0},
                      IconCase{" Error:", 0}, IconCase{"Alert", 0}, IconCase{"1", 0},
                      IconCase{"", 0}, IconCase{"\xC9rror", 0}));

// The text goes out verbatim: empty stays empty, "%s" and "%d" are not expanded, and the carriage
// returns are kept.
TEST(ShowMsgTest, PassesTheTextUnchangedEmptyOrWithCarriageReturns) {
    WindowlessGui gui;
    gui::TApplication app(gui);
    ShowMsg(app, "Warning:", "");
    ShowMsg(app, "Warning:", "one\rtwo %s %d\r");
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[0].text, "");
    EXPECT_EQ(gui.boxes[1].text, "one\rtwo %s %d\r");
}

// Each call returns even when the box is answered Cancel, so the second box is still shown.
TEST(ShowMsgTest, ReturnsWhicheverWayTheBoxIsClosed) {
    WindowlessGui gui;
    gui.answer = [](const ShownBox&) { return gui::kIdCancel; };
    gui::TApplication app(gui);
    ShowMsg(app, "Error:", "a");
    ShowMsg(app, "Error:", "b");
    EXPECT_EQ(gui.boxes.size(), 2u);
}

TEST(NamedTextsTest, TableOrderNamesQualifiedNamesAndDefaults) {
    const auto& texts = MainModuleTexts();
    const std::vector<std::pair<std::string, std::string>> expected{
        {"tarvex.cid_error", "Error:"},  {"tarvex.cid_help", "Help:"},
        {"tarvex.cid_warn", "Warning:"}, {"tarvex.cid_info", "Information:"},
        {"tarvex.chelpmsg", chelpmsg()},
    };
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The qualified names carry the module name in lowercase, although kMainModuleName is in
        // capitals.
        EXPECT_EQ(QualifiedName(texts[i]), expected[i].first);
        EXPECT_EQ(texts[i].defaultValue, expected[i].second);
        // With nothing loaded, each current value equals its default.
        EXPECT_EQ(texts[i].currentValue, texts[i].defaultValue);
    }
    EXPECT_EQ(kMainModuleName, "TARVEX");
    EXPECT_EQ(cid_error(), "Error:");
    EXPECT_EQ(cid_help(), "Help:");
    EXPECT_EQ(cid_warn(), "Warning:");
    EXPECT_EQ(cid_info(), "Information:");
}

TEST(NamedTextsTest, HelpTextIsTwelveLinesJoinedBySingleCarriageReturns) {
    const std::string expected = "Command line parameters:\r"
                                 "-c<ext> or -c<.ext>\r"
                                 "Checks for assocciation of Quorven with the <ext> filetype.\r"
                                 "\r"
                                 "-s<ext> or -s<.ext>\r"
                                 "Assigns an assocciation of the <ext> filetype with Quorven.\r"
                                 "\r"
                                 "-u<ext> or -u<.ext>\r"
                                 "Deletes an assocciation of the <ext> filetype with Quorven.\r"
                                 "\r"
                                 "-h\r"
                                 "Displays this screen.";
    EXPECT_EQ(chelpmsg(), expected);
    // Twelve lines joined by 11 carriage returns come to 292 characters; each empty line in the
    // list is an empty line of help text between two carriage returns, and no line feeds are used.
    EXPECT_EQ(chelpmsg().size(), 292u);
    EXPECT_EQ(std::count(chelpmsg().begin(), chelpmsg().end(), '\r'), 11);
    EXPECT_EQ(chelpmsg().find('\n'), std::string::npos);
}

} // namespace
} // namespace tarvex::testing
