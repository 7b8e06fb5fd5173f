// boxes: a tiny Windows program for testing the driver. It shows one
// message box per triple of arguments CAPTION TEXT FLAGS (FLAGS as a number,
// decimal or 0x-hex, e.g. 0x11 for MB_OKCANCEL|MB_ICONERROR), in order, and
// exits with the answers as decimal digits: OK, Cancel, OK gives 121.
//
//   boxes --hang        waits for a minute and shows nothing (for timeouts)
//   boxes --exit N      exits with N at once
//   boxes --window T    shows a box captioned T, then a plain window titled
//                       T until it is closed; exits with 7
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int ShowPlainWindow(const char* title) {
    MessageBoxA(nullptr, "A box with the window's title", title, MB_OK);
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = "BoxesPlainWindow";
    RegisterClassA(&wc);
    HWND window =
        CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                        CW_USEDEFAULT, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr) {
        return 254;
    }
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--window") {
        return ShowPlainWindow(argv[2]);
    }
    if (argc == 2 && std::string(argv[1]) == "--hang") {
        Sleep(60000);
        return 99;
    }
    if (argc == 3 && std::string(argv[1]) == "--exit") {
        return std::atoi(argv[2]);
    }
    if ((argc - 1) % 3 != 0) {
        return 255;
    }
    int code = 0;
    for (int i = 1; i + 2 < argc; i += 3) {
        const auto flags = static_cast<UINT>(std::strtoul(argv[i + 2], nullptr, 0));
        const int answer = MessageBoxA(nullptr, argv[i + 1], argv[i], flags);
        code = code * 10 + answer;
    }
    return code;
}
