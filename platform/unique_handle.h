// The one owner of a handle: holds it and closes it exactly once, when the
// owner goes or is given another handle. What closes a handle is the
// owner's closer, a callable type: CloseWith<&Function> for a system
// function that takes the handle alone, one line per kind of handle
// (platform/win32/win32_handles.h):
//
//     using UniqueHkey = UniqueHandle<HKEY, CloseWith<&::RegCloseKey>>;
//
// A closer may carry state, such as the registry a key was opened through
// (reg::UniqueKey); it is given with the handle. A value-initialised handle
// (null, 0) is no handle and is never closed. Includes no system header.
#pragma once

#include <utility>

namespace tarvex {

template <class Handle, class Closer> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle, Closer closer = Closer())
        : handle_(handle), closer_(std::move(closer)) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept
        : handle_(other.Release()), closer_(std::move(other.closer_)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
            closer_ = std::move(other.closer_);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    // Gives the handle up without closing it.
    Handle Release() { return std::exchange(handle_, Handle{}); }
    // Closes the handle held, if any, and holds the one given.
    void Reset(Handle handle = Handle{}) {
        const Handle old = std::exchange(handle_, handle);
        if (old != Handle{}) {
            closer_(old);
        }
    }
    // For a function that hands out a handle through a pointer: closes the
    // handle held and lends the place of the next one.
    Handle* Put() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_{};
    [[no_unique_address]] Closer closer_{};
};

// A closer that calls a function taking the handle; what it returns is
// not looked at.
template <auto Function> struct CloseWith {
    template <class Handle> void operator()(Handle handle) const { Function(handle); }
};

} // namespace tarvex
