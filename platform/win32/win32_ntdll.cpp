/*
 * Looks up the needed ntdll exports once, on first use, and wraps each native call so that it
 * returns a Windows error code or a fallback. Each public function first checks that its exports
 * were found, and otherwise returns ERROR_CALL_NOT_IMPLEMENTED, nullopt or an ASCII-only upcase.
 * Opening and creating share ByCountedName, which builds the counted name and attributes over the
 * caller's string and hands them to a lambda that makes the native call.
 */
#include "platform/win32/win32_ntdll.h"

#include <vector>

#include <winternl.h>

namespace tarvex::win32 {

namespace {

using NtStatus = LONG;
using NtDeleteKeyFn = NtStatus(NTAPI*)(HANDLE);
using NtQueryKeyFn = NtStatus(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
using NtOpenKeyFn = NtStatus(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
using NtCreateKeyFn = NtStatus(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, ULONG,
                                       UNICODE_STRING*, ULONG, ULONG*);
using RtlNtStatusToDosErrorFn = ULONG(NTAPI*)(NtStatus);
using RtlUpcaseUnicodeCharFn = WCHAR(NTAPI*)(WCHAR);

// Passed as NtQueryKey's information class in NtPathOfKey, matching the KEY_NAME_INFORMATION
// layout read there.
constexpr int kKeyNameInformation = 3;

struct Ntdll {
    NtDeleteKeyFn deleteKey = nullptr;
    NtQueryKeyFn queryKey = nullptr;
    NtOpenKeyFn openKey = nullptr;
    NtCreateKeyFn createKey = nullptr;
    RtlNtStatusToDosErrorFn toDosError = nullptr;
    RtlUpcaseUnicodeCharFn upcase = nullptr;
};

// GetProcAddress hands back a FARPROC; each function is called with its own
// signature.
template <typename Fn> Fn Find(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Ntdll& Functions() {
    // A function-local static is initialised once, even with concurrent first calls. An export
    // that is not found, or an ntdll not found at all, leaves its pointer null.
    static const Ntdll ntdll = [] {
        Ntdll found;
        if (HMODULE module = GetModuleHandleW(L"ntdll.dll")) {
            found.deleteKey = Find<NtDeleteKeyFn>(module, "NtDeleteKey");
            found.queryKey = Find<NtQueryKeyFn>(module, "NtQueryKey");
            found.openKey = Find<NtOpenKeyFn>(module, "NtOpenKey");
            found.createKey = Find<NtCreateKeyFn>(module, "NtCreateKey");
            found.toDosError = Find<RtlNtStatusToDosErrorFn>(module, "RtlNtStatusToDosError");
            found.upcase = Find<RtlUpcaseUnicodeCharFn>(module, "RtlUpcaseUnicodeChar");
        }
        return found;
    }();
    return ntdll;
}

LONG ToError(const Ntdll& ntdll, NtStatus status) {
    return status == 0 ? ERROR_SUCCESS : static_cast<LONG>(ntdll.toDosError(status));
}

// A counted name as the native calls take it, relative to parent. The
// name's bytes are counted, not ended by a zero.
struct CountedName {
    UNICODE_STRING text{};
    OBJECT_ATTRIBUTES attributes{};

    // The attributes point at this object's own text, and text points into name's buffer. So name
    // must outlive this object, and copying is deleted because a copy would point at the
    // original's text.
    CountedName(HKEY parent, const std::wstring& name, bool asLink) {
        // The USHORT cast truncates long names, so FitsCounted must pass first. For example, a
        // name of 5 units gives Length 10.
        const auto bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
        text.Length = bytes;
        text.MaximumLength = bytes;
        text.Buffer = const_cast<wchar_t*>(name.data());
        attributes.Length = sizeof(attributes);
        attributes.RootDirectory = parent;
        attributes.ObjectName = &text;
        attributes.Attributes = OBJ_CASE_INSENSITIVE | (asLink ? OBJ_OPENLINK : 0);
    }
    CountedName(const CountedName&) = delete;
    CountedName& operator=(const CountedName&) = delete;
};

// A UNICODE_STRING counts bytes in 16 bits.
bool FitsCounted(const std::wstring& name) {
    // For example, 32767 units (65534 bytes) fit, while 32768 units (65536 bytes) do not.
    return name.size() * sizeof(wchar_t) <= 0xFFFF;
}

} // namespace

LONG DeleteKeyByHandle(HKEY key) {
    const Ntdll& ntdll = Functions();
    if (ntdll.deleteKey == nullptr || ntdll.toDosError == nullptr) {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    return ToError(ntdll, ntdll.deleteKey(key));
}

namespace {

// Runs a native open or create (call, given the key's place and the counted
// name's attributes) once its function is found and the name fits; the key
// it hands out goes to *result.
template <class NativeCall>
LONG ByCountedName(bool found, HKEY parent, const std::wstring& name, bool asLink, HKEY* result,
                   NativeCall call) {
    const Ntdll& ntdll = Functions();
    if (!found || ntdll.toDosError == nullptr) {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    if (!FitsCounted(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    CountedName counted(parent, name, asLink);
    HANDLE key = nullptr;
    const LONG status = ToError(ntdll, call(&key, &counted.attributes));
    // *result is written only on success; on failure it keeps whatever the caller put there.
    if (status == ERROR_SUCCESS) {
        *result = static_cast<HKEY>(key);
    }
    return status;
}

} // namespace

LONG OpenKeyByCountedName(HKEY parent, const std::wstring& name, bool asLink, REGSAM access,
                          HKEY* result) {
    const Ntdll& ntdll = Functions();
    return ByCountedName(ntdll.openKey != nullptr, parent, name, asLink, result,
                         [&](HANDLE* key, OBJECT_ATTRIBUTES* attributes) {
                             return ntdll.openKey(key, access, attributes);
                         });
}

LONG CreateKeyByCountedName(HKEY parent, const std::wstring& name, DWORD options, REGSAM access,
                            HKEY* result) {
    const Ntdll& ntdll = Functions();
    // The open-link flag is not passed to NtCreateKey. It travels instead as asLink, becoming
    // OBJ_OPENLINK in the attributes.
    const DWORD createOptions = options & ~static_cast<DWORD>(REG_OPTION_OPEN_LINK);
    return ByCountedName(
        ntdll.createKey != nullptr, parent, name, (options & REG_OPTION_OPEN_LINK) != 0, result,
        [&](HANDLE* key, OBJECT_ATTRIBUTES* attributes) {
            return ntdll.createKey(key, access, attributes, 0, nullptr, createOptions, nullptr);
        });
}

std::optional<std::wstring> NtPathOfKey(HKEY key) {
    const Ntdll& ntdll = Functions();
    if (ntdll.queryKey == nullptr) {
        return std::nullopt;
    }
    // KEY_NAME_INFORMATION: the name's byte length, then the name.
    std::vector<ULONG> buffer(1024);
    // The buffer is ULONG-typed so that the leading length field is aligned; it holds 4096 bytes.
    // Any failing status, a name too long for the buffer included, gives nullopt.
    ULONG length = 0;
    const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
    if (ntdll.queryKey(key, kKeyNameInformation, buffer.data(), bytes, &length) != 0) {
        return std::nullopt;
    }
    // The name follows the first ULONG, and its length is in bytes, so a length of 40 gives 20
    // UTF-16 units.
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
