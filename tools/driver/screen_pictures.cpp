/*
 * Captures screen areas and icon drawings as Picture values through one helper canvas, a 32-bit
 * top-down DIB section selected into a memory DC. CaptureScreenArea copies screen pixels into the
 * canvas with BitBlt. DrawIconOn fills the canvas with a brush and then draws the icon on it. Both
 * read the bits back with the top byte cleared, and Alike compares two such pixels by summing
 * their channel differences.
 */
#include "tools/driver/screen_pictures.h"

#include "platform/win32/win32_handles.h"

#include <cstdlib>

namespace tarvex::e2e {
namespace {

// A 32-bit top-down DIB section selected into a memory DC, freed with it.
class DibCanvas {
public:
    DibCanvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes rows run top to bottom, matching Picture's row order.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_.Reset(CreateCompatibleDC(nullptr));
        bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        // The bitmap is selected only when both objects exist, so previous_ is both the flag Valid
        // checks and the destructor's cue to restore the DC.
        if (dc_ && bitmap_) {
            previous_ = SelectObject(dc_.Get(), bitmap_.Get());
        }
    }
    // The bitmap leaves the DC before either goes.
    ~DibCanvas() {
        if (previous_ != nullptr) {
            SelectObject(dc_.Get(), previous_);
        }
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    bool Valid() const { return previous_ != nullptr && bits_ != nullptr; }
    HDC Dc() const { return dc_.Get(); }
    Picture Read() const {
        // Pending GDI drawing is flushed so the bits reflect BitBlt, FillRect or DrawIconEx before
        // they are copied.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits_);
        Picture picture{
            width_,
            height_,
            {first, first + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)}};
        for (auto& pixel : picture.pixels) {
            // Clearing the top byte gives the 0x00RRGGBB form Picture promises, whatever that byte
            // held.
            pixel &= 0x00FFFFFFu;
        }
        return picture;
    }

private:
    int width_;
    int height_;
    win32::UniqueMemoryDc dc_;
    win32::UniqueGdiObject<HBITMAP> bitmap_;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

} // namespace

Picture CaptureScreenArea(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty or inverted rectangle returns an empty Picture without touching GDI.
    if (width <= 0 || height <= 0) {
        return Picture();
    }
    DibCanvas canvas(width, height);
    const win32::WindowDc screen = win32::BorrowDc(nullptr);
    const bool copied =
        canvas.Valid() && screen &&
        BitBlt(canvas.Dc(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY);
    return copied ? canvas.Read() : Picture();
}

Picture DrawIconOn(HICON icon, int width, int height, COLORREF background) {
    DibCanvas canvas(width, height);
    if (!canvas.Valid()) {
        return Picture();
    }
    const win32::UniqueGdiObject<HBRUSH> brush(CreateSolidBrush(background));
    const RECT all{0, 0, width, height};
    FillRect(canvas.Dc(), &all, brush.Get());
    DrawIconEx(canvas.Dc(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    return canvas.Read();
}

bool Alike(std::uint32_t a, std::uint32_t b) {
    int difference = 0;
    // Shifts 0, 8 and 16 cover the three colour channels; for example, 0x102030 against 0x122A30
    // differs by 0+10+2=12, so the pixels are alike.
    for (int shift = 0; shift <= 16; shift += 8) {
        difference +=
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return difference <= 30;
}

} // namespace tarvex::e2e
