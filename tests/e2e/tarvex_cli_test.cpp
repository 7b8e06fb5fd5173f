// tarvex.exe started with arguments, as from a prompt or a script: the
// message boxes it shows and its exit code.
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

struct InvalidArgumentCase {
    std::string argument;
    std::string text;
};

// An argument that is no switch is reported in one error box with an OK
// button, and the program then ends normally. The empty argument and a
// lone blank must reach the program intact to be reported as such.
TEST(TarvexCommandLine, ReportsAnInvalidArgumentInOneErrorBox) {
    const std::vector<InvalidArgumentCase> cases = {
        {"x", "Invalid parameter: x"},
        {"", "Invalid parameter: "},
        {" ", "Invalid parameter:  "},
    };
    for (const InvalidArgumentCase& c : cases) {
        SCOPED_TRACE("argument \"" + c.argument + "\"");

        const RunResult run = RunAndAnswer(kTarvex, {c.argument});

        ASSERT_TRUE(run.Completed()) << run.error;
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].caption, "Error:");
        EXPECT_EQ(run.boxes[0].text, c.text);
        EXPECT_EQ(run.boxes[0].buttons, std::vector<int>{IDOK});
        EXPECT_EQ(run.exitCode, 0u);
    }
}

} // namespace
} // namespace tarvex::e2e
