// Entry point of tarvex.exe: the real Windows backends and the arguments as
// the Unicode command line gives them.
#include "app/program.h"
#include "platform/win32/win32_platform.h"

int main() {
    const auto registry = tarvex::win32::CreateRegistry();
    const auto shell = tarvex::win32::CreateShellNotifier();
    const auto gui = tarvex::win32::CreateGuiBackend();
    const tarvex::Platform platform{*registry, *shell, *gui};
    return tarvex::RunProgramWith(platform, tarvex::win32::CommandLineArguments());
}
