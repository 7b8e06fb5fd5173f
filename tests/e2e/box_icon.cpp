/*
 * Tells which stock system icon a message box shows by capturing the screen pixels of its icon
 * control and comparing them with each stock icon drawn at the same size. Both the capture and
 * each reference drawing go through Canvas, a 32-bit top-down memory bitmap, so they come back as
 * pixel vectors with the same layout. Each reference is drawn on the capture's top-left colour.
 * RecogniseBoxIcon polls until one icon matches within a tolerance, the deadline passes or the box
 * goes away. It returns "none" when no visible icon control is found and "?" when nothing matches.
 */
#include "box_icon.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tarvex::e2e {
namespace {

// The static control with the box's icon: Windows numbers it 0x14; Wine's
// template uses 0x440 (stc1).
constexpr std::array<int, 2> kIconControlIds{0x14, 0x440};

using Pixels = std::vector<std::uint32_t>; // 0x00RRGGBB, rows top to bottom

// A 32-bit top-down DIB section selected into a memory DC.
class Canvas {
public:
    // The negative height gives top-to-bottom rows and 32 bits give one uint32 per pixel, which is
    // the Pixels layout that Read copies out directly.
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // The bitmap is selected only when both handles exist, and Valid depends on previous_, so
        // a failure at either step leaves the canvas invalid.
        if (dc_ != nullptr && bitmap_ != nullptr) {
            previous_ = SelectObject(dc_, bitmap_);
        }
    }
    // The original object is put back before the bitmap is deleted, so the bitmap is no longer
    // selected into the DC when it goes.
    ~Canvas() {
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Valid() const { return previous_ != nullptr && bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    Pixels Read() const {
        // Batched GDI drawing must reach the bits before they are copied.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits_);
        Pixels pixels(first, first + static_cast<std::size_t>(width_) * height_);
        for (auto& pixel : pixels) {
            // The top byte is cleared so that comparisons and callers see only 0x00RRGGBB.
            pixel &= 0x00FFFFFFu;
        }
        return pixels;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// An empty result means the capture could not be made, and the caller then simply tries again.
Pixels CaptureScreen(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    Canvas canvas(width, height);
    HDC screen = GetDC(nullptr);
    if (!canvas.Valid() || screen == nullptr) {
        if (screen != nullptr) {
            ReleaseDC(nullptr, screen);
        }
        return Pixels();
    }
    BitBlt(canvas.Dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.Read();
}

// The icon drawn as a message box draws it, on a plain background (given as
// 0x00RRGGBB).
Pixels Draw(HICON icon, int width, int height, std::uint32_t background) {
    Canvas canvas(width, height);
    if (!canvas.Valid()) {
        return Pixels();
    }
    // RGB wants red in the low byte, so the channels are unpacked: 0x00FF8000 becomes RGB(255,
    // 128, 0).
    HBRUSH brush = CreateSolidBrush(
        RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
    const RECT all{0, 0, width, height};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    DrawIconEx(canvas.Dc(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    return canvas.Read();
}

// Pixels that differ visibly (sum of the channel differences above 30).
std::size_t DifferentPixels(const Pixels& a, const Pixels& b) {
    std::size_t count = 0;
    // Only the overlapping length is compared.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int difference = 0;
        // Shifts 0, 8 and 16 cover blue, green and red. A difference of 10 in each channel sums to
        // 30 and does not count; 11 in each sums to 33 and does.
        for (int shift = 0; shift <= 16; shift += 8) {
            difference += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                   static_cast<int>((b[i] >> shift) & 0xFF));
        }
        if (difference > 30) {
            ++count;
        }
    }
    return count;
}

// Returns the first listed control that is visible and holds an icon, or null if none does.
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
    const std::size_t tolerance = static_cast<std::size_t>(width) * height / 32;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Shown is not yet painted: look again until a system icon matches.
        const Pixels shown = CaptureScreen(area);
        if (!shown.empty()) {
            for (const SystemIcon& icon : systemIcons) {
                const Pixels drawn =
                    Draw(LoadIconA(nullptr, icon.id), width, height, shown.front());
                if (drawn.size() == shown.size() && DifferentPixels(drawn, shown) <= tolerance) {
                    return icon.name;
                }
            }
        }
        // The check comes after a full attempt, so at least one capture is made even with zero
        // patience.
        if (std::chrono::steady_clock::now() >= deadline || !IsWindow(box)) {
            return "?";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

} // namespace tarvex::e2e
