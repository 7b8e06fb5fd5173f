// The program body in command-line mode: the split of each argument, the
// sorting into help, warning, error and check, and the end of the run.
#include "test_support.h"

namespace tarvex::testing {
namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

struct ArgumentsCase {
    std::string name;
    std::vector<std::string> args;
    Boxes boxes;
};

// Help text expected for each "-h". Its lines are split by carriage returns alone, so a version
// written with "\n" would not compare equal.
const std::string kHelp = "Command line parameters:\r-c<ext> or -c<.ext>\rChecks for "
                          "assocciation of Quorven with the <ext> filetype.\r\r-s<ext> or "
                          "-s<.ext>\rAssigns an assocciation of the <ext> filetype with "
                          "Quorven.\r\r-u<ext> or -u<.ext>\rDeletes an assocciation of the "
                          "<ext> filetype with Quorven.\r\r-h\rDisplays this screen.";

// Expected box when the check finds the extension associated. The extension shows exactly as typed
// after the switch, with or without a dot.
std::pair<std::string, std::string> Registered(const std::string& ext) {
    return {"Information:", "Extension '" + ext + "' is REGISTERED with Quorven IDE."};
}
std::pair<std::string, std::string> NotRegistered(const std::string& ext) {
    return {"Warning:", "Extension '" + ext + "' is NOT registered with Quorven IDE."};
}
// Expected warning for a switch with nothing after it. The position counts arguments from 1, so
// the tenth gives "Parameter #10".
std::pair<std::string, std::string> NoValue(int position, const std::string& arg) {
    return {"Warning:", "Parameter #" + std::to_string(position) + " (" + arg + ") has no value."};
}
// Expected error for an argument that is not a known switch with a value. A longer argument shows
// only its first two characters ("-x.qpi" gives "-x"); a shorter one shows whole, even when empty.
std::pair<std::string, std::string> Invalid(const std::string& text) {
    return {"Error:", "Invalid parameter: " + text};
}

class ArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// .qpi is associated, nothing else is.
TEST_P(ArgumentsTest, ShowsOneBoxPerArgumentInOrderAndEndsWithStatusZero) {
    ProgramHarness h;
    // Associates the first file type (.qpi), so every check on .qpi reports registered and a check
    // on any other extension reports not registered.
    PutAssociation(h.store, kFileTypes[0]);
    // Snapshot taken before the run, so that the comparison below proves the check switches write
    // nothing.
    const auto before = h.store.Dump();

    // Even cases that show only warnings or errors must end with status 0; only the error report
    // path gives another status.
    EXPECT_EQ(h.Run(GetParam().args), 0);

    EXPECT_EQ(h.Boxes(), GetParam().boxes);
    EXPECT_EQ(h.store.Dump(), before) << "the check changes nothing";
    EXPECT_TRUE(h.shell.notifications.empty());
    // Every registry handle the run opened must be closed by its end, whatever box the argument
    // led to.
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
    // The application is initialised once per run, not once per argument.
    EXPECT_EQ(h.gui.initializeCount, 1);
    EXPECT_EQ(h.gui.terminateCount, 1) << "the application is terminated after the last argument";
}

// Nine helps, then "-x", so the last position has two digits and must be formatted whole.
const std::vector<std::string> kTenArgs{"-h", "-h", "-h", "-h", "-h", "-h", "-h", "-h", "-h", "-x"};

// The first character of an argument is never examined and the second selects the action,
// case-sensitively. A two-character argument always gets the no-value warning; a longer one with
// an unknown letter, or with "h", is invalid. A value without a dot is shown as typed ("-cqpi"
// gives "qpi").
INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"Help", {"-h"}, {{"Help:", kHelp}}},
        ArgumentsCase{"HelpTwice", {"-h", "-h"}, {{"Help:", kHelp}, {"Help:", kHelp}}},
        ArgumentsCase{"UpperCaseHelpHasNoValue", {"-H"}, {NoValue(1, "-H")}},
        ArgumentsCase{"CheckWithoutValue", {"-c"}, {NoValue(1, "-c")}},
        ArgumentsCase{"OneCharacter", {"x"}, {Invalid("x")}},
        ArgumentsCase{"EmptyArgument", {""}, {Invalid("")}},
        ArgumentsCase{"BlankArgument", {" "}, {Invalid(" ")}},
        ArgumentsCase{"UnknownAction", {"-x.qpi"}, {Invalid("-x")}},
        ArgumentsCase{"UpperCaseAction", {"-C.qpi"}, {Invalid("-C")}},
        ArgumentsCase{"HelpWithValue", {"-hx"}, {Invalid("-h")}},
        ArgumentsCase{"FirstCharacterIgnored",
                      {"xc.qpi", "+c.qpi", "cc.qpi"},
                      {Registered(".qpi"), Registered(".qpi"), Registered(".qpi")}},
        ArgumentsCase{
            "DotAddedForTheCheck", {"-c.qpi", "-cqpi"}, {Registered(".qpi"), Registered("qpi")}},
        ArgumentsCase{"KeyNamesIgnoreCase", {"-c.QPI"}, {Registered(".QPI")}},
        ArgumentsCase{"AnyExtensionIsChecked", {"-c.foo"}, {NotRegistered(".foo")}},
        ArgumentsCase{"ExtensionWithBlanks",
                      {"-c.q pi", "-c "},
                      {NotRegistered(".q pi"), NotRegistered(" ")}},
        ArgumentsCase{"SplitArguments", {"-c", ".qpi"}, {NoValue(1, "-c"), Invalid(".q")}},
        ArgumentsCase{
            "CheckThenValueless", {"-c.qpi", "-s"}, {Registered(".qpi"), NoValue(2, "-s")}},
        ArgumentsCase{"TenthArgument",
                      kTenArgs,
                      {{"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       {"Help:", kHelp},
                       NoValue(10, "-x")}},
        ArgumentsCase{"MixedRun",
                      {"-h", "-H", "x", "", "-x.qpi", "xc.qpi", "-c.foo", "-c"},
                      {{"Help:", kHelp},
                       NoValue(2, "-H"),
                       Invalid("x"),
                       Invalid(""),
                       Invalid("-x"),
                       Registered(".qpi"),
                       NotRegistered(".foo"),
                       NoValue(8, "-c")}}),
    [](const auto& instance) { return instance.param.name; });

// Each caption has its own icon flags. "-c\..qpi" is still checked as an extension and gives a
// third warning.
TEST(CommandLineTest, EachBoxCarriesTheIconOfItsCaption) {
    ProgramHarness h;
    h.Run({"-h", "-H", "x", "-c.foo", "-c\\..qpi"});
    ASSERT_EQ(h.gui.boxes.size(), 5u);
    const std::vector<std::uint32_t> flags{kHelpFlags, kWarnFlags, kErrorFlags, kWarnFlags,
                                           kWarnFlags};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(h.gui.boxes[i].flags, flags[i]) << h.gui.boxes[i].caption;
    }
    // The association is added only after the first run, so its check of .foo warned. Clearing the
    // recorded boxes leaves only the second run's box, the information box.
    PutAssociation(h.store, kFileTypes[0]);
    h.gui.boxes.clear();
    h.Run({"-c.qpi"});
    ASSERT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_EQ(h.gui.boxes[0].flags, kInfoFlags);
}

// With no arguments the program shows its form instead of handling switches. The script closes the
// form at once, so the run returns without any message box.
TEST(CommandLineTest, NoArgumentShowsTheDialogAndNoBox) {
    ProgramHarness h;
    h.gui.script = [](gui::TApplication& app, gui::TForm& form) {
        memory::RequestClose(app, form);
    };
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_TRUE(h.gui.boxes.empty());
    EXPECT_EQ(h.gui.events.front(), "show");
}

// answer is what the stubbed report box returns; status is the exit status the run must then end
// with.
struct ErrorAnswerCase {
    int answer;
    int status;
};

class RegistryErrorTest : public ::testing::TestWithParam<ErrorAnswerCase> {};

// A default value of another type than a string on an extension key makes
// the check raise a registry error: the run ends at that argument.
TEST_P(RegistryErrorTest, EndsTheRunWithTheErrorReport) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    // A DWORD default value under .bad, so the check of "-c.bad" meets a value that is not a
    // string.
    PutDword(h.store, Hkcr(".bad"));
    // Only the error report gets the case's answer. Every other box answers OK, so the first check
    // completes normally.
    h.gui.answer = [](const ShownBox& box) {
        return box.flags == kReportFlags ? GetParam().answer : gui::kIdOk;
    };

    // The "-h" after the faulty argument must never be handled, whatever the answer.
    EXPECT_EQ(h.Run({"-c.qpi", "-c.bad", "-h"}), GetParam().status);

    ASSERT_EQ(h.gui.boxes.size(), 2u) << "the third argument is not handled";
    EXPECT_EQ(h.gui.boxes[0].text, Registered(".qpi").second);
    EXPECT_EQ(h.gui.boxes[1].caption, "tarvex");
    EXPECT_EQ(h.gui.boxes[1].flags, kReportFlags);
    EXPECT_EQ(h.gui.boxes[1].text,
              "Invalid registry data type: \"\".\r\rPress OK to ignore and risk data "
              "corruption.\rPress Cancel to kill the program.");
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
}

// Cancel ends the run with 0 and OK with 217. An answer of 0 (the report itself could not be
// shown) is treated like OK.
INSTANTIATE_TEST_SUITE_P(Answers, RegistryErrorTest,
                         ::testing::Values(ErrorAnswerCase{gui::kIdOk, 217},
                                           ErrorAnswerCase{gui::kIdCancel, 0},
                                           // not shown: nobody chose to end the run
                                           ErrorAnswerCase{0, 217}));

class UnshownBoxTest : public ::testing::TestWithParam<ErrorAnswerCase> {};

// A box that cannot be shown (MessageBoxA gives 0: no display) is an error:
// no further argument is handled, so nothing is removed unseen, and the run
// ends through the error report, non-zero unless the user saw it and chose
// Cancel.
TEST_P(UnshownBoxTest, EndsTheRunAtItsArgument) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    const auto before = h.store.Dump();
    // Every ordinary box returns 0, as if it could not be shown, so the very first box already
    // fails. Only the report receives the case's answer.
    h.gui.answer = [](const ShownBox& box) {
        return box.flags == kReportFlags ? GetParam().answer : 0;
    };

    // "-u.qpi" follows so that, if the run went on, it would delete the association. The dump
    // comparison below would catch that.
    EXPECT_EQ(h.Run({"-c.qpi", "-u.qpi", "-h"}), GetParam().status);

    ASSERT_EQ(h.gui.boxes.size(), 2u) << "-u.qpi and -h are not handled";
    EXPECT_EQ(h.gui.boxes[0].text, Registered(".qpi").second);
    EXPECT_EQ(h.gui.boxes[1].flags, kReportFlags);
    // The report names the caption of the box that could not be shown, here the check's
    // "Information:".
    EXPECT_EQ(h.gui.boxes[1].text,
              "The message box \"Information:\" could not be shown.\r\rPress OK to ignore and "
              "risk data corruption.\rPress Cancel to kill the program.");
    EXPECT_EQ(h.store.Dump(), before);
    EXPECT_TRUE(h.shell.notifications.empty());
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
}

// Same mapping as for the registry error: Cancel gives 0, OK or an unshown report gives 217.
INSTANTIATE_TEST_SUITE_P(ReportAnswers, UnshownBoxTest,
                         ::testing::Values(ErrorAnswerCase{0, 217},
                                           ErrorAnswerCase{gui::kIdOk, 217},
                                           ErrorAnswerCase{gui::kIdCancel, 0}));

// Arguments typed with characters the code page cannot spell ("-u.p\u0101s",
// "-s.qpi\u0416") reach the program as "?" spellings that are not exact. They
// show as converted, but name no key: nothing is checked, set or removed
// under the "?" spelling or under any best fit of it.
struct InexactCase {
    std::string name;
    // The argument as converted to the code page, where an unspellable character becomes "?".
    std::string argument; // as converted to the code page
    // Whether that conversion lost nothing. Only an inexact argument must name no key; an exact
    // "?" is an ordinary character.
    bool exact;
    Boxes boxes;
};

class InexactArgumentTest : public ::testing::TestWithParam<InexactCase> {};

TEST_P(InexactArgumentTest, NamesNoKeyAndShowsTheDefaultCharacter) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);             // .qpi
    PutAssociation(h.store, kFileTypes[4]);             // .pas
    // The keys under the literal "?" spellings are planted so that any lookup of the converted
    // text would find something and fail the test.
    PutAssociation(h.store, ".p?s", "QuorvenUnit");     // what a "?" would name
    PutAssociation(h.store, ".qpi?", "QuorvenProject"); // likewise
    const auto before = h.store.Dump();

    // Unlike Run, RunWith passes each argument together with its exactness flag.
    EXPECT_EQ(h.RunWith({{GetParam().argument, GetParam().exact}}), 0);

    EXPECT_EQ(h.Boxes(), GetParam().boxes);
    EXPECT_EQ(h.store.Dump(), before) << "nothing set or removed";
    EXPECT_TRUE(h.shell.notifications.empty());
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
}

// The expected boxes differ per switch: an inexact "-u.p?s" shows no box at all, "-u.qpi?" shows
// the nothing-to-delete warning, and only the exact "-c.p?s" finds the planted key.
INSTANTIATE_TEST_SUITE_P(
    Inexact, InexactArgumentTest,
    ::testing::Values(
        InexactCase{"UnsetOfATextWithoutAToken", "-u.p?s", false, {}},
        InexactCase{"SetFails",
                    "-s.qpi?",
                    false,
                    {{"Error:", "Assocciation of '.qpi?' file type failed."}}},
        InexactCase{"CheckIsNotRegisteredThoughTheSpellingHasAKey",
                    "-c.p?s",
                    false,
                    {NotRegistered(".p?s")}},
        InexactCase{"UnsetHasNothingToDelete",
                    "-u.qpi?",
                    false,
                    {{"Warning:", "Extension '.qpi?' is NOT registered with Quorven IDE.\r"
                                  "Nothing to delete..."}}},
        InexactCase{"ShortArgumentsShowAsConverted", "-?", false, {NoValue(1, "-?")}},
        InexactCase{"AnExactQuestionMarkIsAName", "-c.p?s", true, {Registered(".p?s")}}),
    [](const auto& instance) { return instance.param.name; });

// The flag applies to each argument on its own, so the exact "-c.qpi" after an inexact one still
// finds the association.
TEST(CommandLineTest, AnInexactArgumentTakesNothingFromTheNextOne) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    EXPECT_EQ(h.RunWith({CommandArgument{"-c.qpi?", false}, CommandArgument{"-c.qpi", true}}), 0);
    EXPECT_EQ(h.Boxes(), (Boxes{NotRegistered(".qpi?"), Registered(".qpi")}));
}

// Calls HandleArgument directly on a CommandLine built from the harness parts, so that the shared
// ProgramStrings can be read between arguments.
TEST(CommandLineTest, ProgramStringsCarryTheLastArgument) {
    ProgramHarness h;
    gui::TApplication app(h.gui);
    TRegistry reg(h.store);
    ProgramStrings strings;
    CommandLine cmd{app, h.shell, reg, strings};
    HandleArgument(cmd, "-s.qpi", 1);
    HandleArgument(cmd, "-s.foo", 2);
    // Each argument overwrites the switch text and the extension with its own.
    EXPECT_EQ(strings.switchText, "-s");
    EXPECT_EQ(strings.extension, ".foo");
    EXPECT_EQ(strings.progId, "QuorvenProject") << "kept from the last set";
    // An invalid argument still overwrites the switch text, with the whole of "x", and leaves the
    // extension empty.
    HandleArgument(cmd, "x", 3);
    EXPECT_EQ(strings.switchText, "x");
    EXPECT_EQ(strings.extension, "");
}

} // namespace
} // namespace tarvex::testing
