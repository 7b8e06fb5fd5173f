// Entry point of tarvex.exe: the real Windows backends and the arguments as
// the Unicode command line gives them.
#include "app/program.h"
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <exception>

#include <cstdlib>

namespace {

// Every error of the program ends in its error report; std::terminate is
// reached only when the run time itself gives up (an exception thrown while
// another unwinds, a noexcept function that throws). The process then ends
// at once, with the status that abort() gives.
[[noreturn]] void EndProcess() noexcept {
    TerminateProcess(GetCurrentProcess(), 3);
    std::abort();
}

} // namespace

// The C++ run time's default terminate handler, which std::terminate calls
// unless std::set_terminate named another. The run time's own writes the
// exception's demangled type to the standard error stream, which a GUI
// program does not have, and links the demangler and formatted output into
// the program, a fifth of its size. This definition takes its place and
// keeps them out.
void __gnu_cxx::__verbose_terminate_handler() {
    EndProcess();
}

int main() {
    const auto registry = tarvex::win32::CreateRegistry();
    const auto shell = tarvex::win32::CreateShellNotifier();
    const auto gui = tarvex::win32::CreateGuiBackend();
    const tarvex::Platform platform{*registry, *shell, *gui};
    return tarvex::RunProgramWith(platform, tarvex::win32::CommandLineArguments());
}
