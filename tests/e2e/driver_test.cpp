// The driver against boxes.exe, a program that shows the message boxes its
// arguments describe and exits with the answers it got.
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

// The build's path to boxes.exe, converted once to the Windows form that RunAndAnswer and
// Process::Start are given here.
const std::string kBoxes = WindowsPathOf(TARVEX_BOXES_EXE);

// One box for boxes.exe. Caption, text and flags go on its command line in that order. Buttons and
// icon are what the driver must record for the box, and answer with result fix one digit of the
// expected exit code.
struct BoxCase {
    std::string caption;
    std::string text;
    std::string flags;
    std::vector<int> buttons;
    std::string icon;
    std::optional<Answer> answer; // none: the driver's default
    int result;                   // what MessageBoxA returns for that answer
};

TEST(Driver, RecordsEveryBoxInOrderAndAnswersEachAsTold) {
    const std::vector<BoxCase> cases = {
        {"First",
         "line one\r\rline two",
         "0x11",
         {IDOK, IDCANCEL},
         "error",
         Answer::Cancel,
         IDCANCEL},
        {"Second", "plain", "0", {IDOK}, "none", Answer::Ok, IDOK},
        {"Third", "ask", "0x24", {IDYES, IDNO}, "question", Answer::No, IDNO},
        {"Fourth", "closing", "0x31", {IDOK, IDCANCEL}, "warning", Answer::Close, IDCANCEL},
        {"Fifth", "the default answer", "0x40", {IDOK}, "information", std::nullopt, IDOK},
    };
    std::vector<std::string> args;
    RunOptions options;
    int expectedExit = 0;
    for (const BoxCase& c : cases) {
        // Three arguments per box, so the five cases make fifteen arguments and boxes.exe shows
        // the boxes in case order.
        args.insert(args.end(), {c.caption, c.text, c.flags});
        // A case without an answer adds nothing, so the list holds four answers in box order for
        // five boxes. The unanswered case is the last one, and it is left to the driver's default.
        if (c.answer) {
            options.answers.push_back(*c.answer);
        }
        // Each result becomes one decimal digit of the exit code. IDCANCEL 2, IDOK 1, IDNO 7,
        // IDCANCEL 2, IDOK 1 give 0, 2, 21, 217, 2172 and then 21721. This only holds while every
        // result is below 10.
        expectedExit = expectedExit * 10 + c.result;
    }

    const RunResult run = RunAndAnswer(kBoxes, args, options);

    // Completed must hold before any other field is read; the error text tells whether the run
    // failed to start or timed out.
    ASSERT_TRUE(run.Completed()) << run.error;
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(expectedExit));
    // Asserted, not expected, so the indexed loop below never reads past the recorded boxes.
    ASSERT_EQ(run.boxes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Labels every failure inside this iteration with the case's caption.
        SCOPED_TRACE(cases[i].caption);
        EXPECT_EQ(run.boxes[i].caption, cases[i].caption);
        EXPECT_EQ(run.boxes[i].text, cases[i].text);
        EXPECT_EQ(run.boxes[i].buttons, cases[i].buttons);
        EXPECT_EQ(run.boxes[i].icon, cases[i].icon);
    }
}

// Each string goes to boxes.exe as a box's text and must come back unchanged:
// the command line is split by the program's C run time exactly as built.
TEST(Driver, ArgumentsReachTheProgramUnchanged) {
    // Empty and blank strings, quotes, and runs of backslashes before a quote or at the end are
    // the texts that the C run time's splitting treats specially. The last one holds characters a
    // command shell would treat specially.
    const std::vector<std::string> texts = {
        "",
        " ",
        "two words",
        "  leading and trailing  ",
        "tab\there",
        "quote\"inside",
        "\"",
        "\"\"",
        "trailing backslash\\",
        "trailing\\\\",
        "C:\\Program Files\\Quorven\\",
        "\\\\server\\share\\",
        "backslashes before a quote\\\\\"x",
        "x\\\"",
        "carriage\rreturn",
        "%PATH% ^ & | < >",
    };
    std::vector<std::string> args;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A caption of "case i" with flags "0" pairs each recorded box with its text by index.
        args.insert(args.end(), {"case " + std::to_string(i), texts[i], "0"});
    }

    const RunResult run = RunAndAnswer(kBoxes, args);

    ASSERT_TRUE(run.Completed()) << run.error;
    ASSERT_EQ(run.boxes.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(run.boxes[i].caption, "case " + std::to_string(i));
        // On a mismatch the message also shows the quoted form QuoteArgument builds for the text,
        // which is what went onto the command line.
        EXPECT_EQ(run.boxes[i].text, texts[i]) << "sent as " << QuoteArgument(texts[i]);
    }
}

TEST(Driver, ReportsTheExitCodeOfAProgramWithoutBoxes) {
    // With "--exit 42" the program shows no box, so the exit code alone is what the driver must
    // report.
    const RunResult run = RunAndAnswer(kBoxes, {"--exit", "42"});

    ASSERT_TRUE(run.Completed()) << run.error;
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.exitCode, 42u);
}

TEST(Driver, KillsAProgramThatOutlivesTheTimeout) {
    const auto start = Clock::now();

    // No answers and a 1500 ms timeout for a program told to hang.
    const RunResult run = RunAndAnswer(kBoxes, {"--hang"}, RunOptions{{}, milliseconds(1500)});

    const auto elapsed = Clock::now() - start;
    EXPECT_FALSE(run.Completed());
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(run.exited);
    EXPECT_NE(run.error.find("timed out"), std::string::npos) << run.error;
    // The lower bound leaves a 100 ms margin below the timeout. The upper bound shows the run is
    // killed rather than waited on.
    EXPECT_GE(elapsed, milliseconds(1400));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(Driver, SaysSoWhenTheProgramCannotStart) {
    // A path that does not exist: the run neither completes nor exits, and the error names the
    // failure to start.
    const RunResult run = RunAndAnswer("C:\\no\\such\\program.exe", {});

    EXPECT_FALSE(run.Completed());
    EXPECT_FALSE(run.exited);
    EXPECT_NE(run.error.find("cannot start"), std::string::npos) << run.error;
}

TEST(Driver, FindsAProgramWindowByTitleButNotAMessageBox) {
    std::string error;
    Process process = Process::Start(kBoxes, {"--window", "Plain window"}, &error);
    ASSERT_TRUE(process.Started()) << error;
    // One deadline is shared by NextBox and AnswerBox.
    const auto deadline = Clock::now() + kDefaultTimeout;
    BoxWatcher watcher(process);

    const auto box = watcher.NextBox(deadline);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->record.caption, "Plain window");
    // Must come back null within its 300 ms limit even while a message box with this exact caption
    // is showing.
    EXPECT_EQ(FindProcessWindow(process, "Plain window", milliseconds(300)), nullptr);
    ASSERT_TRUE(watcher.AnswerBox(*box, Answer::Ok, deadline));

    HWND window = FindProcessWindow(process, "Plain window");
    ASSERT_NE(window, nullptr);
    // Waits for the program to go idle, then checks that no second box appears within 200 ms.
    EXPECT_TRUE(process.WaitForIdle(milliseconds(5000)));
    EXPECT_FALSE(watcher.NextBox(Clock::now() + milliseconds(200)).has_value());
    // Closing the found window ends the program, whose exit code is then checked.
    PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 0;
    ASSERT_TRUE(process.WaitForExit(milliseconds(5000), &exitCode));
    EXPECT_EQ(exitCode, 7u);
}

TEST(Driver, FormatsABoxAsOneTabSeparatedLine) {
    // Caption, text, buttons, then icon.
    const MessageBoxRecord box{"Error:", "one\r\ntwo", {IDOK, IDCANCEL}, "error"};

    // Fields follow "BOX" separated by tabs. CR and LF become the two-character escapes, and
    // buttons are named and joined by commas.
    EXPECT_EQ(FormatBoxLine(box), "BOX\tError:\tone\\r\\ntwo\tOK,Cancel\terror");
}

// As measured with DrawText under Wine: a CR or an LF breaks the line, CR LF
// and LF CR are one break, and a break at the very end starts no line. An
// empty line stays empty, and a backslash is only a backslash.
TEST(Driver, FormatsABoxForReadingWithItsLineBreaksAndThePressedButton) {
    struct Case {
        MessageBoxRecord box;
        Answer answer;
        std::string expected;
    };
    // Mixed traced: a, then CR LF as one break, b, LF, c, then LF CR as one break, d. The CR that
    // follows and the CR LF after it are two breaks, giving an empty line, then e. The final CR
    // starts no line. Odd shows an answer the box has no button for; Closed marks no button.
    const std::vector<Case> cases = {
        {{"Help:", "Usage:\r-h\r\rshows this", {IDOK}, "question"},
         Answer::Ok,
         "Help: (question icon)\n  Usage:\n  -h\n\n  shows this\n[OK]\n"},
        {{"Mixed", "a\r\nb\nc\n\rd\r\r\ne\r", {IDOK}, "none"},
         Answer::Ok,
         "Mixed\n  a\n  b\n  c\n  d\n\n  e\n[OK]\n"},
        {{"Path", "c:\\new\\table", {IDOK, IDCANCEL}, "error"},
         Answer::Cancel,
         "Path (error icon)\n  c:\\new\\table\nOK  [Cancel]\n"},
        {{"Ask", "", {IDYES, IDNO}, "?"}, Answer::Yes, "Ask (unknown icon)\n[Yes]  No\n"},
        {{"Closed", "x", {IDOK, IDCANCEL}, "warning"},
         Answer::Close,
         "Closed (warning icon)\n  x\nOK  Cancel  (closed)\n"},
        {{"Odd", "y", {IDOK}, "information"},
         Answer::No,
         "Odd (information icon)\n  y\nOK  [No]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.caption);
        EXPECT_EQ(FormatBoxReadable(c.box, c.answer), c.expected);
    }
}

TEST(Driver, NamesTheProgramByItsFileNameInTheReadableExitLine) {
    // Either separator ends the directory part, and the extension goes whatever its case. The
    // status prints as an unsigned decimal.
    EXPECT_EQ(FormatExitReadable("Z:\\work\\build\\tarvex.exe", 0), "tarvex exited with status 0");
    EXPECT_EQ(FormatExitReadable("/work/build/TARVEX.EXE", 1), "TARVEX exited with status 1");
    EXPECT_EQ(FormatExitReadable("boxes", 3221225477u), "boxes exited with status 3221225477");
}

} // namespace
} // namespace tarvex::e2e
