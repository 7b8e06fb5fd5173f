// The program's arguments from the Unicode command line, each converted to
// the ANSI code page exactly or marked as not spelt exactly.
#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_text.h"

#include <windows.h>

#include <shellapi.h>

namespace tarvex::win32 {

std::vector<CommandArgument> CommandLineArguments() {
    std::vector<CommandArgument> args;
    int count = 0;
    const UniqueLocalMemory<LPWSTR*> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!argv) {
        return args;
    }
    // The first is the program's own name.
    for (int i = 1; i < count; ++i) {
        CommandArgument arg;
        arg.exact = WideToAnsi(argv.Get()[i], &arg.text);
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace tarvex::win32
