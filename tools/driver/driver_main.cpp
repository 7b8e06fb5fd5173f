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
// status code". Each box is printed, and stdout flushed, as soon as it has
// been answered; the texts are UTF-8, as the boxes show them, whatever the
// program's code page. The n-th --answer answers the n-th box; boxes past
// the list get OK. Exits with 0 when the program ran to its end, 2 on a
// usage error, 3 when the run failed (no display, program not started,
// timeout, interrupted). The program never outlives the driver: it is
// ended with it, however the driver ends.
#include "platform/win32/win32_handles.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The driver's own arguments from the Unicode command line, in UTF-8: the
// run time's char* arguments pass through the ANSI code page with best fit,
// which would hand the program "-u.pas" for "-u.p\u0101s".
std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    const tarvex::win32::UniqueLocalMemory<LPWSTR*> wide(
        CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide) {
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        const LPCWSTR argument = wide.Get()[i];
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, argument, -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argument, -1, text.data(), length, nullptr, nullptr);
        text.resize(text.size() - 1); // the terminating zero
        arguments.push_back(std::move(text));
    }
    return arguments;
}

// Ctrl-C (under Wine, SIGINT) and the like: the program ends with this
// process, through its job; the run did not end as it should.
BOOL WINAPI Interrupted(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    std::fputs("tarvex-driver: interrupted; the program was ended with the driver\n", stderr);
    ExitProcess(3);
}

int Usage() {
    std::fputs("usage: tarvex-driver [--answer ok|cancel|yes|no|close]... [--timeout MS] "
               "[--readable] -- program.exe [args...]\n",
               stderr);
    return 2;
}

} // namespace

int main() {
    using namespace tarvex::e2e;
    const std::vector<std::string> argv = Utf8Arguments();
    const std::size_t argc = argv.size();
    RunOptions options;
    options.utf8Arguments = true;
    options.texts = TextCoding::Utf8;
    bool readable = false;
    std::size_t index = 1;
    for (; index < argc; ++index) {
        const std::string& arg = argv[index];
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
            options.timeout = milliseconds(std::strtol(argv[++index].c_str(), nullptr, 10));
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
    const std::vector<std::string> args(argv.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                        argv.end());

    // Lines end in \n alone, as the shell that reads them expects.
    _setmode(_fileno(stdout), _O_BINARY);
    options.onAnswered = [readable](const MessageBoxRecord& box, Answer answer) {
        const std::string shown = readable ? FormatBoxReadable(box, answer) : FormatBoxLine(box);
        std::printf("%s\n", shown.c_str());
        std::fflush(stdout);
    };
    SetConsoleCtrlHandler(Interrupted, TRUE);
    const RunResult result = RunAndAnswer(program, args, options);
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
