// What any Win32 program pays to show message boxes: N warning boxes, one
// after the other, as tarvex.exe shows one per argument. Usage:
// bench_floor N
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    for (int i = 0; i < count; ++i) {
        MessageBoxA(nullptr, "x", "Warning:", MB_OK | MB_ICONWARNING);
    }
    return 0;
}
