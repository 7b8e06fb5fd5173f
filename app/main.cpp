// Entry point of tarvex.exe: the real Windows backends and the arguments as
// the run time split the command line.
#include "app/program.h"
#include "platform/win32/win32_platform.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const auto registry = tarvex::win32::CreateRegistry();
    const auto shell = tarvex::win32::CreateShellNotifier();
    const auto gui = tarvex::win32::CreateGuiBackend();
    const tarvex::Platform platform{*registry, *shell, *gui};
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tarvex::RunProgram(platform, args);
}
