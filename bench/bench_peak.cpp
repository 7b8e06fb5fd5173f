// Peak working set of a program run to its end: samples it while each of
// the program's message boxes is up (answered with OK) and once the
// program has ended. With no argument after the program, waits for its
// main window (titled by --window) and closes it. Usage:
//   bench_peak [--window TITLE] program.exe [args...]
// Prints "peak_working_set_kib<TAB>N" and the program's exit code.
#include "tools/driver/driver.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tarvex::e2e;

class PeakSampler {
public:
    explicit PeakSampler(const Process& process) : process_(process) {}
    void Sample() {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process_.Handle(), &counters, sizeof counters)) {
            peak_ = std::max(peak_, counters.PeakWorkingSetSize);
        }
    }
    SIZE_T Peak() const { return peak_; }

private:
    const Process& process_;
    SIZE_T peak_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    int index = 1;
    std::string window;
    if (index + 1 < argc && std::string(argv[index]) == "--window") {
        window = argv[index + 1];
        index += 2;
    }
    if (index >= argc) {
        std::fputs("usage: bench_peak [--window TITLE] program.exe [args...]\n", stderr);
        return 2;
    }
    const std::string program = argv[index];
    const std::vector<std::string> args(argv + index + 1, argv + argc);

    std::string error;
    if (!CanCreateWindows(&error)) {
        std::fprintf(stderr, "bench_peak: %s\n", error.c_str());
        return 3;
    }
    const Process process = Process::Start(program, args, &error);
    if (!process.Started()) {
        std::fprintf(stderr, "bench_peak: %s\n", error.c_str());
        return 3;
    }
    PeakSampler sampler(process);
    const Clock::time_point deadline = Clock::now() + kDefaultTimeout;
    if (!window.empty()) {
        HWND mainWindow = FindProcessWindow(process, window);
        if (mainWindow == nullptr) {
            std::fprintf(stderr, "bench_peak: no window \"%s\" appeared\n", window.c_str());
            return 3;
        }
        process.WaitForIdle(kDefaultTimeout);
        sampler.Sample();
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    }
    BoxWatcher watcher(process);
    while (auto box = watcher.NextBox(deadline)) {
        sampler.Sample();
        if (!watcher.AnswerBox(*box, Answer::Ok, deadline)) {
            break;
        }
    }
    DWORD exitCode = 0;
    if (!process.WaitForExit(kDefaultTimeout, &exitCode)) {
        std::fputs("bench_peak: the program did not end\n", stderr);
        return 3;
    }
    sampler.Sample();
    std::printf("peak_working_set_kib\t%lu\nexit_code\t%lu\n",
                static_cast<unsigned long>(sampler.Peak() / 1024),
                static_cast<unsigned long>(exitCode));
    return 0;
}
