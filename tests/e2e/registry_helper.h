// The registry of the test prefix, for setting up and checking what
// tarvex.exe does: through reg.exe (as a user at a prompt would) and
// directly through advapi32. Paths name the root by its short or long name:
// "HKCR\.qpi", "HKEY_CURRENT_USER\Software\Test".
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::e2e {

struct CapturedRun {
    bool started = false;
    DWORD exitCode = 0;
    std::string output; // standard output and standard error together
};

// Runs a program to its end (at most timeoutMs) with its output captured.
CapturedRun RunCaptured(const std::string& program, const std::vector<std::string>& args,
                        DWORD timeoutMs = 20000);

// reg.exe of the prefix's system folder with the arguments, e.g.
// RunReg({"query", "HKCR\\.qpi", "/ve"}).
CapturedRun RunReg(const std::vector<std::string>& args);

struct DefaultValue {
    std::uint32_t type = REG_NONE;
    std::string data; // raw bytes; a string value without its terminating zero
};

// Creates the key (and its parents) and sets its default value; text is
// stored with a terminating zero for REG_SZ and REG_EXPAND_SZ.
bool CreateKeyWithDefault(const std::string& path, std::uint32_t type, const std::string& text);
bool CreateKey(const std::string& path);
std::optional<DefaultValue> ReadDefault(const std::string& path);
bool KeyExists(const std::string& path);
// Deletes the key with everything below it; true also when it did not exist.
// Names are taken whole, as the registry lists them (a zero character
// included), and a link key is deleted itself, never followed.
bool DeleteTree(const std::string& path);
// Keys whose path (UTF-8) holds names with zero characters, which only the
// native calls reach: "HKCR\\QuorvenProject" + zero + "evil".
bool CreateCountedKey(const std::string& path);
// A link key at such a path whose target is the key at targetPath under
// HKCR or HKLM (ASCII names).
bool CreateCountedLink(const std::string& path, const std::string& targetPath);
bool CountedKeyExists(const std::string& path);
// The number of keys in the tree at such a path, the key included (links
// count as one key, never followed); 0 when it is missing.
std::size_t CountedTreeSize(const std::string& path);

// The same through the UTF-16 calls, with path and text in UTF-8: for names
// and texts the ANSI code page cannot spell.
bool CreateKeyWithDefaultUtf8(const std::string& path, const std::string& text);
// Creates the key (UTF-8 path) and stores exactly these UTF-16 units as its
// default value's data, plus one byte more when oddByte: text that need not
// be valid UTF-16, and a size that need not be even, as any program's
// RegSetValueExW may store.
bool CreateKeyWithDefaultUnits(const std::string& path, const std::u16string& units,
                               bool oddByte = false);
bool KeyExistsUtf8(const std::string& path);
bool DeleteTreeUtf8(const std::string& path); // as DeleteTree

// Link keys. CreateLink makes a link key at path whose target is the key at
// targetPath under HKCR or HKLM (which need not exist); DeleteLink deletes
// the link itself (true also when it did not exist); IsLink tells whether
// the key at path is a link.
bool CreateLink(const std::string& path, const std::string& targetPath);
bool DeleteLink(const std::string& path);
bool IsLink(const std::string& path);

} // namespace tarvex::e2e
