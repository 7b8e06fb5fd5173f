// A GDI object selected into a device context for a while; the handles
// themselves are owned by the owners of win32_handles.h.
#pragma once

#include "platform/win32/win32_handles.h"

#include <windows.h>

namespace tarvex::win32 {

// Selects a GDI object into a device context and restores the previous one.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : dc_(dc),
          previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace tarvex::win32
