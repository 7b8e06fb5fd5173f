// What any Win32 program pays for what tarvex.exe shows and sends: message
// boxes one after the other, as tarvex.exe shows one per argument, and the
// shell's notification that associations changed, which tarvex.exe sends
// before the box of each -s and -u that changed something. Usage:
//
//   bench_floor GROUP...
//
// where a GROUP "N" shows N warning boxes and "Nn" shows N boxes, each after
// one SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, 0, 0). So "7" is the
// floor of seven -c arguments, and "7n 7 7n" that of -s, -c and -u of the
// seven file types.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    for (int group = 1; group < argc; ++group) {
        char* rest = nullptr;
        const long count = std::strtol(argv[group], &rest, 10);
        const bool notify = *rest == 'n';
        if (rest == argv[group] || count < 0 || *(notify ? rest + 1 : rest) != '\0') {
            std::fprintf(stderr, "bench_floor: not a group of boxes: %s\n", argv[group]);
            return 2;
        }
        for (long i = 0; i < count; ++i) {
            if (notify) {
                SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
            }
            MessageBoxA(nullptr, "x", "Warning:", MB_OK | MB_ICONWARNING);
        }
    }
    return 0;
}
