#include "platform/win32/win32_ntdll.h"

#include <vector>

namespace tarvex::win32 {

namespace {

using NtStatus = LONG;
using NtDeleteKeyFn = NtStatus(NTAPI*)(HANDLE);
using NtQueryKeyFn = NtStatus(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
using RtlNtStatusToDosErrorFn = ULONG(NTAPI*)(NtStatus);
using RtlUpcaseUnicodeCharFn = WCHAR(NTAPI*)(WCHAR);

constexpr int kKeyNameInformation = 3;

struct Ntdll {
    NtDeleteKeyFn deleteKey = nullptr;
    NtQueryKeyFn queryKey = nullptr;
    RtlNtStatusToDosErrorFn toDosError = nullptr;
    RtlUpcaseUnicodeCharFn upcase = nullptr;
};

// GetProcAddress hands back a FARPROC; each function is called with its own
// signature.
template <typename Fn> Fn Find(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Ntdll& Functions() {
    static const Ntdll ntdll = [] {
        Ntdll found;
        if (HMODULE module = GetModuleHandleW(L"ntdll.dll")) {
            found.deleteKey = Find<NtDeleteKeyFn>(module, "NtDeleteKey");
            found.queryKey = Find<NtQueryKeyFn>(module, "NtQueryKey");
            found.toDosError = Find<RtlNtStatusToDosErrorFn>(module, "RtlNtStatusToDosError");
            found.upcase = Find<RtlUpcaseUnicodeCharFn>(module, "RtlUpcaseUnicodeChar");
        }
        return found;
    }();
    return ntdll;
}

} // namespace

LONG DeleteKeyByHandle(HKEY key) {
    const Ntdll& ntdll = Functions();
    if (ntdll.deleteKey == nullptr || ntdll.toDosError == nullptr) {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    const NtStatus status = ntdll.deleteKey(key);
    return status == 0 ? ERROR_SUCCESS : static_cast<LONG>(ntdll.toDosError(status));
}

std::optional<std::wstring> NtPathOfKey(HKEY key) {
    const Ntdll& ntdll = Functions();
    if (ntdll.queryKey == nullptr) {
        return std::nullopt;
    }
    // KEY_NAME_INFORMATION: the name's byte length, then the name.
    std::vector<ULONG> buffer(1024);
    ULONG length = 0;
    const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
    if (ntdll.queryKey(key, kKeyNameInformation, buffer.data(), bytes, &length) != 0) {
        return std::nullopt;
    }
    const auto* name = reinterpret_cast<const wchar_t*>(buffer.data() + 1);
    return std::wstring(name, buffer[0] / sizeof(wchar_t));
}

wchar_t UpcaseUnit(wchar_t unit) {
    const Ntdll& ntdll = Functions();
    if (ntdll.upcase != nullptr) {
        return ntdll.upcase(unit);
    }
    return unit >= L'a' && unit <= L'z' ? static_cast<wchar_t>(unit - L'a' + L'A') : unit;
}

} // namespace tarvex::win32
