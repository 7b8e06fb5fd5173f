// The owners of the Win32 handles the program, its tests, the driver and
// the benchmark create: one line per kind of handle, each closed by the
// function that goes with it. Stock objects, shared icons and the
// predefined registry keys are never put in one of these.
#pragma once

#include "platform/unique_handle.h"

#include <windows.h>

namespace tarvex::win32 {

using UniqueHkey = UniqueHandle<HKEY, CloseWith<&::RegCloseKey>>;
// A kernel object handle for which null means none (processes, threads,
// pipes; not the files of CreateFile, whose "none" is INVALID_HANDLE_VALUE).
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseWith<&::CloseHandle>>;
using UniqueModule = UniqueHandle<HMODULE, CloseWith<&::FreeLibrary>>;
template <class Pointer> using UniqueLocalMemory = UniqueHandle<Pointer, CloseWith<&::LocalFree>>;

using UniqueWindow = UniqueHandle<HWND, CloseWith<&::DestroyWindow>>;
using UniqueIcon = UniqueHandle<HICON, CloseWith<&::DestroyIcon>>;
template <class Object> using UniqueGdiObject = UniqueHandle<Object, CloseWith<&::DeleteObject>>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueMemoryDc = UniqueHandle<HDC, CloseWith<&::DeleteDC>>;

// A device context borrowed with GetDC goes back to its window.
struct ReleaseDcOf {
    HWND window = nullptr;
    void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
using WindowDc = UniqueHandle<HDC, ReleaseDcOf>;
// GetDC(window), given back when the owner goes (null: the screen's).
inline WindowDc BorrowDc(HWND window) {
    return WindowDc(GetDC(window), ReleaseDcOf{window});
}

} // namespace tarvex::win32
