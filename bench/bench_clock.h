// Wall-clock timing with the performance counter, and the median of a few
// measurements.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace tarvex::bench {

// Timing starts at construction and cannot be reset, so each measurement builds a fresh Stopwatch.
class Stopwatch {
public:
    Stopwatch() {
        QueryPerformanceFrequency(&frequency_);
        QueryPerformanceCounter(&start_);
    }
    // Counter ticks since construction, divided by ticks per second, times 1000; e.g. 30,000 ticks
    // at 10,000,000 per second gives 3.0 ms.
    double ElapsedMs() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) /
               static_cast<double>(frequency_.QuadPart);
    }

private:
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER start_{};
};

// Sorts a copy, so the caller's order stays as it was; empty gives 0.0. For {5, 1, 3, 2}: sorted
// {1, 2, 3, 5}, mid 2, even size, so (2 + 3) / 2 = 2.5.
inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

} // namespace tarvex::bench
