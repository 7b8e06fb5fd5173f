/*
 * Registry helpers for the tests, plus a way to run a program and capture its output. Paths are
 * strings such as "HKCR\\.qpi"; SplitPath maps the root name to a predefined key and keeps the
 * rest as the subkey for the ANSI and wide Win32 calls. The counted helpers instead open the
 * root's real NT key and go through the program's own registry backend, so names may hold zero
 * characters. DeleteOpenTree and CountOpenTree walk such a tree, opening every child as a link and
 * never following it. Links are created either through the backend or through Win32, with a target
 * path from NtPathOf.
 */
#include "registry_helper.h"

#include "platform/key_path.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_ntdll.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"
#include "tools/driver/command_line_builder.h"

#include <array>
#include <memory>
#include <utility>

namespace tarvex::e2e {
namespace {

using win32::UniqueHkey;
using win32::UniqueKernelHandle;

struct RootName {
    const char* shortName;
    const char* longName;
    HKEY key;
};
// Each root is accepted by its short or long name. HKU has no real root in OpenRealRoot, so the
// counted helpers fail on it.
const std::array<RootName, 4> kRoots{{{"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                      {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                                      {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                                      {"HKU", "HKEY_USERS", HKEY_USERS}}};

// The root and the path below it; no root when the path names none.
std::pair<HKEY, std::string> SplitPath(const std::string& path) {
    // For example, "HKCR\\.qpi" gives HKEY_CLASSES_ROOT and ".qpi", and "HKCR" alone gives an
    // empty rest. The match ignores case, and an unknown root gives a null key that every caller
    // checks.
    const auto slash = path.find('\\');
    const std::string root = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    for (const RootName& name : kRoots) {
        if (lstrcmpiA(root.c_str(), name.shortName) == 0 ||
            lstrcmpiA(root.c_str(), name.longName) == 0) {
            return {name.key, rest};
        }
    }
    return {nullptr, rest};
}

} // namespace

CapturedRun RunCaptured(const std::string& program, const std::vector<std::string>& args,
                        DWORD timeoutMs) {
    CapturedRun run;
    // The pipe's handles are inheritable so the child can get the write end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    UniqueKernelHandle readEnd;
    UniqueKernelHandle writeEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &inherit, 0)) {
        return run;
    }
    // Only the write end is passed on; the read end stays with this process.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION info{};
    // CreateProcessA may write into its command-line buffer, hence the mutable string.
    std::string commandLine = BuildCommandLine(program, args);
    // Standard output and standard error share the one pipe, so the two interleave in run.output.
    // On failure, started stays false.
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
        return run;
    }
    run.started = true;
    const UniqueKernelHandle process(info.hProcess);
    const UniqueKernelHandle thread(info.hThread);
    // Only the child holds the write end now: reading ends when it exits.
    writeEnd.Reset();
    std::array<char, 4096> buffer{};
    DWORD read = 0;
    // Reads until ReadFile fails or returns nothing, which happens once the child's copy of the
    // write end is gone.
    while (
        ReadFile(readEnd.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
        read > 0) {
        run.output.append(buffer.data(), read);
    }
    // The timeout applies only after the output has been read. A child still running then is
    // terminated with a fixed code.
    if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 0xDEAD);
    }
    // Whatever exit code the process has after the wait or the kill is reported.
    GetExitCodeProcess(process.Get(), &run.exitCode);
    return run;
}

CapturedRun RunReg(const std::vector<std::string>& args) {
    // reg.exe is looked up in the system directory, using the length GetSystemDirectoryA returns.
    std::array<char, MAX_PATH> system{};
    const UINT length = GetSystemDirectoryA(system.data(), static_cast<UINT>(system.size()));
    return RunCaptured(std::string(system.data(), length) + "\\reg.exe", args);
}

bool CreateKey(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    // Opens the key if it exists, else creates it with any missing parents; the handle closes when
    // key goes out of scope.
    return root != nullptr && RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                              nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
}

bool CreateKeyWithDefault(const std::string& path, std::uint32_t type, const std::string& text) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    if (root == nullptr || RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // String types store their terminating zero, so "victim" takes 7 bytes; other types store the
    // text's bytes alone.
    const bool terminated = type == REG_SZ || type == REG_EXPAND_SZ;
    const auto size = static_cast<DWORD>(text.size() + (terminated ? 1 : 0));
    return RegSetValueExA(key.Get(), nullptr, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                          size) == ERROR_SUCCESS;
}

std::optional<DefaultValue> ReadDefault(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    if (root == nullptr ||
        RegOpenKeyExA(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    // The first query only learns the data's size, which sizes the buffer for the second.
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::string data(size, '\0');
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Trimmed to the size actually returned, then a string's terminating zero is dropped so
    // callers compare plain text.
    data.resize(size);
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && !data.empty() && data.back() == '\0') {
        data.pop_back();
    }
    return DefaultValue{type, data};
}

bool KeyExists(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    // A link at the path is followed, so this is true when its target exists.
    return root != nullptr &&
           RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

namespace {

// The real key of a root, which the counted native calls can count from
// (they cannot from a predefined key's pseudo-handle): HKEY_CLASSES_ROOT
// and HKEY_LOCAL_MACHINE by the NT paths Wine keeps them at.
UniqueHkey OpenRealRoot(HKEY root) {
    UniqueHkey key;
    // For HKU, or when the open fails, the returned key stays empty and Reach reports failure.
    if (root == HKEY_CURRENT_USER) {
        RegOpenCurrentUser(KEY_ALL_ACCESS, key.Put());
    } else if (root == HKEY_CLASSES_ROOT || root == HKEY_LOCAL_MACHINE) {
        const std::wstring path = root == HKEY_CLASSES_ROOT
                                      ? L"\\Registry\\Machine\\Software\\Classes"
                                      : L"\\Registry\\Machine";
        // A null parent makes the path absolute from the registry's NT root.
        win32::OpenKeyByCountedName(nullptr, path, false, KEY_ALL_ACCESS, key.Put());
    }
    return key;
}

// The backend's key type carries the HKEY's value unchanged.
reg::Key AsKey(HKEY key) {
    return reinterpret_cast<reg::Key>(key);
}

// A key reached by counted names from its root's real key, through the
// program's own Win32 registry backend.
struct CountedKey {
    // Declared before key so that it outlives it: members are destroyed in reverse order, and the
    // closer holds this raw pointer.
    std::unique_ptr<reg::RawRegistry> api = win32::CreateRegistry();
    // Starts holding no key and takes one only when the open or create succeeds.
    reg::UniqueKey key{0, reg::KeyCloser{api.get()}};
    // Stays an error when the root could not be reached.
    long status = ERROR_INVALID_PARAMETER;
};

// Opens, or creates when create, the key at a UTF-8 test path.
CountedKey Reach(const std::string& path, bool create, std::uint32_t options,
                 std::uint32_t access) {
    CountedKey reached;
    const auto [root, subKey] = SplitPath(path);
    const UniqueHkey realRoot = OpenRealRoot(root);
    if (!realRoot) {
        return reached;
    }
    reg::Key key = 0;
    // The whole rest of the path, zeros included, is passed as one counted name below the real
    // root.
    reached.status =
        create ? reached.api->CreateKey(AsKey(realRoot.Get()), subKey, options, access, &key)
               : reached.api->OpenKey(AsKey(realRoot.Get()), subKey, options, access, &key);
    if (reached.status == reg::kErrorSuccess) {
        reached.key.Reset(key);
    }
    return reached;
}

// Deletes the key of a handle, opened as itself, with everything below it:
// names are taken whole as listed, links deleted themselves and never
// followed.
bool DeleteOpenTree(reg::RawRegistry& api, reg::Key key) {
    // All names are listed before any is deleted, because deleting while enumerating by index
    // would shift the remaining indices and skip keys.
    std::vector<std::string> names;
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        const long status = api.EnumKey(key, i, &name);
        if (status == reg::kErrorNoMoreItems) {
            break;
        }
        if (status != reg::kErrorSuccess) {
            return false;
        }
        names.push_back(name);
    }
    for (const std::string& name : names) {
        reg::Key sub = 0;
        // Each child is opened as itself, so a link is deleted rather than the tree it points at.
        // Any failure stops the walk and leaves what is not yet deleted.
        if (api.OpenKey(key, name, reg::kRegOptionOpenLink, reg::kKeyAllAccess, &sub) !=
            reg::kErrorSuccess) {
            return false;
        }
        // Closes the child's handle after its subtree is gone, before the next child is opened.
        const reg::UniqueKey held(sub, reg::KeyCloser{&api});
        if (!DeleteOpenTree(api, sub)) {
            return false;
        }
    }
    // With every child gone, the empty name deletes the key of the handle itself.
    return api.DeleteKey(key, "") == reg::kErrorSuccess;
}

// The number of keys in the tree of a handle's key, the key included; links
// count as one key each and are never followed.
std::size_t CountOpenTree(reg::RawRegistry& api, reg::Key key) {
    std::size_t size = 1;
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        // Any enumeration failure, not only the end of the list, ends the count.
        if (api.EnumKey(key, i, &name) != reg::kErrorSuccess) {
            return size;
        }
        reg::Key sub = 0;
        // A child that cannot be opened adds nothing to the count.
        if (api.OpenKey(key, name, reg::kRegOptionOpenLink, reg::kKeyRead, &sub) ==
            reg::kErrorSuccess) {
            const reg::UniqueKey held(sub, reg::KeyCloser{&api});
            size += CountOpenTree(api, sub);
        }
    }
}

} // namespace

bool DeleteTreeUtf8(const std::string& path) {
    // A path with no names below its root is refused, so no whole root is ever deleted.
    if (reg::KeyPathNames(SplitPath(path).second).empty()) {
        return false; // never a whole root
    }
    // Opened as a link so a link at the path is deleted itself. A missing key counts as already
    // deleted.
    const CountedKey tree = Reach(path, false, reg::kRegOptionOpenLink, reg::kKeyAllAccess);
    if (tree.status == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    return tree.status == ERROR_SUCCESS && DeleteOpenTree(*tree.api, tree.key.Get());
}

bool DeleteTree(const std::string& path) {
    std::string utf8;
    // The ANSI path is converted to UTF-8 first; a failed conversion deletes nothing.
    return win32::AnsiToUtf8(path, &utf8) && DeleteTreeUtf8(utf8);
}

bool CreateCountedKey(const std::string& path) {
    // Options 0 make a plain key, not a link.
    return Reach(path, true, 0, reg::kKeyAllAccess).status == reg::kErrorSuccess;
}

std::size_t CountedTreeSize(const std::string& path) {
    // Opened as a link, so a link at the path counts as one key. A missing or unreachable tree
    // counts 0.
    const CountedKey tree = Reach(path, false, reg::kRegOptionOpenLink, reg::kKeyRead);
    return tree.status == reg::kErrorSuccess ? CountOpenTree(*tree.api, tree.key.Get()) : 0;
}

bool CountedKeyExists(const std::string& path) {
    // Without the open-link option a link at the path is followed.
    return Reach(path, false, 0, reg::kKeyRead).status == reg::kErrorSuccess;
}

namespace {

// The UTF-16 spelling of a UTF-8 text.
std::wstring Utf16(const std::string& utf8) {
    std::wstring wide;
    win32::Utf8ToWide(utf8, &wide);
    return wide;
}

} // namespace

bool CreateKeyWithDefaultUnits(const std::string& path, const std::u16string& units, bool oddByte) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    if (root == nullptr ||
        RegCreateKeyExW(root, Utf16(subKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        key.Put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The UTF-16 units are stored as raw bytes with no terminator added. oddByte appends one byte,
    // so "deepest" with its zero is 16 bytes, or 17.
    std::string data(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
    if (oddByte) {
        data += 'x';
    }
    return RegSetValueExW(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool CreateKeyWithDefaultUtf8(const std::string& path, const std::string& text) {
    const std::wstring wide = Utf16(text);
    // Appends the terminating zero so it is counted in the stored size.
    return CreateKeyWithDefaultUnits(path, std::u16string(wide.begin(), wide.end()) + u'\0');
}

bool KeyExistsUtf8(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    // The wide call takes the name as UTF-16.
    return root != nullptr &&
           RegOpenKeyExW(root, Utf16(subKey).c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

namespace {

// The NT path of a key under HKCR or HKLM, as a link's target names it.
std::wstring NtPathOf(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    // Any root other than HKCR maps to the machine root. For example, "HKCR\\CLSID" becomes
    // "\\Registry\\Machine\\Software\\Classes\\CLSID".
    std::wstring nt = root == HKEY_CLASSES_ROOT ? L"\\Registry\\Machine\\Software\\Classes"
                                                : L"\\Registry\\Machine";
    // Widening byte by byte keeps only ASCII names as they were.
    const std::wstring rest(subKey.begin(), subKey.end()); // ASCII test names
    return rest.empty() ? nt : nt + L"\\" + rest;
}

} // namespace

bool CreateCountedLink(const std::string& path, const std::string& targetPath) {
    // Created with the create-link option, then given the link value through the backend with the
    // target's NT path in UTF-8.
    const CountedKey link = Reach(path, true, reg::kRegOptionCreateLink, reg::kKeyAllAccess);
    std::string target;
    if (link.status != reg::kErrorSuccess || !win32::WideToUtf8(NtPathOf(targetPath), &target)) {
        return false;
    }
    // The target without a terminating zero, which would count as part of
    // its last name.
    return link.api->SetValue(link.key.Get(), reg::kSymbolicLinkValue, reg::kRegLink,
                              reinterpret_cast<const std::uint8_t*>(target.data()),
                              static_cast<std::uint32_t>(target.size())) == reg::kErrorSuccess;
}

bool CreateLink(const std::string& path, const std::string& targetPath) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    if (root == nullptr ||
        RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS,
                        nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The target without a terminating zero, which would count as part of
    // its last name.
    const std::wstring target = NtPathOf(targetPath);
    // Written with the wide call, so the target is stored as UTF-16.
    return RegSetValueExW(key.Get(), L"SymbolicLinkValue", 0, REG_LINK,
                          reinterpret_cast<const BYTE*>(target.data()),
                          static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool DeleteLink(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    // Opens the key as itself with DELETE access; a missing key counts as already deleted.
    const LONG status = root == nullptr ? ERROR_INVALID_PARAMETER
                                        : RegOpenKeyExA(root, subKey.c_str(), REG_OPTION_OPEN_LINK,
                                                        DELETE, key.Put());
    if (status == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    using NtDeleteKeyFn = LONG(NTAPI*)(HANDLE);
    // NtDeleteKey is looked up in ntdll at run time; it deletes the key of the open handle, and a
    // status of 0 is success.
    const auto deleteKey = reinterpret_cast<NtDeleteKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
    return status == ERROR_SUCCESS && deleteKey != nullptr && deleteKey(key.Get()) == 0;
}

bool IsLink(const std::string& path) {
    const auto [root, subKey] = SplitPath(path);
    UniqueHkey key;
    DWORD type = REG_NONE;
    // True only if the key opens as itself and has a SymbolicLinkValue of type REG_LINK. A missing
    // key, or one without that value, gives false.
    return root != nullptr &&
           RegOpenKeyExA(root, subKey.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, key.Put()) ==
               ERROR_SUCCESS &&
           RegQueryValueExA(key.Get(), "SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
               ERROR_SUCCESS &&
           type == REG_LINK;
}

} // namespace tarvex::e2e
