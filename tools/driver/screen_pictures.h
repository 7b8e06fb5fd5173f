// Pictures of what the screen shows and of icons drawn on a plain
// background, for telling which icon a window shows from outside its
// process (under Wine, icon handles do not cross processes).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace tarvex::e2e {

// A picture as 0x00RRGGBB pixels, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool Empty() const { return pixels.empty(); }
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// What the screen shows in the area; empty when it cannot be read.
Picture CaptureScreenArea(const RECT& area);
// The icon drawn at the given size on a plain background.
Picture DrawIconOn(HICON icon, int width, int height, COLORREF background);
// Whether two pixels look the same (channel differences adding up to 30
// at most: smoothing, a screen of fewer colours).
bool Alike(std::uint32_t a, std::uint32_t b);

} // namespace tarvex::e2e
