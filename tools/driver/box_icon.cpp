#include "tools/driver/box_icon.h"

#include "tools/driver/screen_pictures.h"

#include <array>
#include <cstdint>
#include <thread>

namespace tarvex::e2e {
namespace {

// The static control with the box's icon: Windows numbers it 0x14; Wine's
// template uses 0x440 (stc1).
constexpr std::array<int, 2> kIconControlIds{0x14, 0x440};

// Pixels that differ visibly.
std::size_t DifferentPixels(const Picture& a, const Picture& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        if (!Alike(a.pixels[i], b.pixels[i])) {
            ++count;
        }
    }
    return count;
}

// A 0x00RRGGBB pixel as a GDI colour.
COLORREF ColourOf(std::uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

HWND IconControl(HWND box) {
    for (const int id : kIconControlIds) {
        HWND control = GetDlgItem(box, id);
        if (control != nullptr && IsWindowVisible(control) &&
            SendMessageA(control, STM_GETICON, 0, 0) != 0) {
            return control;
        }
    }
    return nullptr;
}

} // namespace

std::string RecogniseBoxIcon(HWND box, std::chrono::milliseconds patience) {
    struct SystemIcon {
        LPCSTR id;
        const char* name;
    };
    const std::array<SystemIcon, 4> systemIcons{{{IDI_ERROR, "error"},
                                                 {IDI_QUESTION, "question"},
                                                 {IDI_WARNING, "warning"},
                                                 {IDI_INFORMATION, "information"}}};
    HWND control = IconControl(box);
    if (control == nullptr) {
        return "none";
    }
    RECT area{};
    GetWindowRect(control, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return "?";
    }
    // Up to one pixel in 32 may differ (smoothing, a cursor passing by).
    const std::size_t tolerance =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 32;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Shown is not yet painted: look again until a system icon matches.
        const Picture shown = CaptureScreenArea(area);
        if (!shown.Empty()) {
            for (const SystemIcon& icon : systemIcons) {
                const Picture drawn = DrawIconOn(LoadIconA(nullptr, icon.id), width, height,
                                                 ColourOf(shown.pixels.front()));
                if (drawn.pixels.size() == shown.pixels.size() &&
                    DifferentPixels(drawn, shown) <= tolerance) {
                    return icon.name;
                }
            }
        }
        if (std::chrono::steady_clock::now() >= deadline || !IsWindow(box)) {
            return "?";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

} // namespace tarvex::e2e
