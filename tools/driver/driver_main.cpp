// tarvex-driver: runs a program, answers its message boxes and prints what
// it saw, for use by hand:
//
//   tarvex-driver [--answer ok|cancel|yes|no|close]... [--timeout MS] [--readable]
//                 -- program.exe args...
//
// One line per box: BOX<TAB>caption<TAB>text<TAB>buttons<TAB>icon (CR and LF
// in the text shown as \r and \n), then EXIT<TAB>code. With --readable, each
// box as a person reads it (caption, the text's lines, the buttons with the
// one pressed in brackets) and a blank line, then "program exited with
// status code". The n-th --answer answers the n-th box; boxes past the list
// get OK. Exits with 0 when the program ran to its end, 2 on a usage error,
// 3 when the run failed (no display, program not started, timeout).
#include "command_line.h"
#include "driver.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: tarvex-driver [--answer ok|cancel|yes|no|close]... [--timeout MS] "
               "[--readable] -- program.exe [args...]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tarvex::e2e;
    RunOptions options;
    bool readable = false;
    int index = 1;
    for (; index < argc; ++index) {
        const std::string arg = argv[index];
        if (arg == "--") {
            ++index;
            break;
        }
        if (arg == "--answer" && index + 1 < argc) {
            const auto answer = ParseAnswer(argv[++index]);
            if (!answer) {
                return Usage();
            }
            options.answers.push_back(*answer);
        } else if (arg == "--timeout" && index + 1 < argc) {
            options.timeout = milliseconds(std::strtol(argv[++index], nullptr, 10));
        } else if (arg == "--readable") {
            readable = true;
        } else {
            return Usage();
        }
    }
    if (index >= argc) {
        return Usage();
    }
    // A Unix path is taken as Wine shows it on drive Z:.
    const std::string program = WindowsPathOf(argv[index]);
    const std::vector<std::string> args(argv + index + 1, argv + argc);

    const RunResult result = RunAndAnswer(program, args, options);
    // Lines end in \n alone, as the shell that reads them expects.
    _setmode(_fileno(stdout), _O_BINARY);
    for (std::size_t i = 0; i < result.boxes.size(); ++i) {
        if (readable) {
            std::printf("%s\n", FormatBoxReadable(result.boxes[i], result.answers[i]).c_str());
        } else {
            std::printf("%s\n", FormatBoxLine(result.boxes[i]).c_str());
        }
    }
    if (result.exited) {
        if (readable) {
            std::printf("%s\n", FormatExitReadable(program, result.exitCode).c_str());
        } else {
            std::printf("EXIT\t%lu\n", static_cast<unsigned long>(result.exitCode));
        }
    }
    std::fflush(stdout);
    if (!result.error.empty()) {
        std::fprintf(stderr, "tarvex-driver: %s\n", result.error.c_str());
        return 3;
    }
    return 0;
}
