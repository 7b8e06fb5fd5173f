// What must hold after every fuzzed run, whatever the registry held and the
// user did. A violation prints what broke and aborts, which libFuzzer
// reports as a crash with the input that caused it.
#pragma once

#include "platform/classes/registry.h"
#include "platform/memory/memory_registry.h"
#include "platform/memory/windowless_gui.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace tarvex::fuzz {

[[noreturn]] void Fail(const std::string& what);
void Require(bool holds, const std::string& what);

// The keys a run may change: whole trees below HKEY_CLASSES_ROOT, matched
// without regard to letter case. Everything else must stay as it was.
class ChangeFence {
public:
    // Allows the tree of the extension key for a text as typed (with "."
    // put in front), whatever that key names. A text holding "\" names no
    // extension key and allows nothing.
    void AllowExtension(const std::string& extensionText);
    // Allows the trees of the seven ProgIDs of the table.
    void AllowTableProgIds();
    // Allows the tree of one key (below HKCR).
    void AllowTree(const std::string& path);

    // The lines of a Dump() of HKCR outside every allowed tree.
    std::vector<std::string> Outside(const std::vector<std::string>& dump) const;
    // True when the key at path (below HKCR) lies in an allowed tree.
    bool Allows(const std::string& path) const { return Allowed("HKCR\\" + path); }

private:
    bool Allowed(const std::string& line) const;

    std::vector<std::string> trees_; // "hkcr\<path>", in lower case
};

// The keys (test paths) of every table ProgID's tree that an extension key
// outside the fence leads into, or might lead into: a run changes no such
// extension key, so the ProgID is never its to delete, whatever faults the
// registry holds.
std::vector<std::string> KeysNoRunMayDelete(const memory::MemoryRegistry& store,
                                            const ChangeFence& fence);
void RequireKeysKept(const memory::MemoryRegistry& store, const std::vector<std::string>& keys,
                     const std::string& after);

// Every message box shown, with the answer it got.
struct AnsweredBox {
    memory::ShownBox box;
    int answer;
};

// Answers the n-th box with OK or Cancel after the bits of a fuzzed
// pattern, and records it.
class BoxAnswers {
public:
    explicit BoxAnswers(std::uint32_t pattern) : pattern_(pattern) {}
    int operator()(const memory::ShownBox& box);
    const std::vector<AnsweredBox>& Boxes() const { return boxes_; }

private:
    std::uint32_t pattern_;
    std::vector<AnsweredBox> boxes_;
};

// True for the application's error report of a registry error: caption
// "tarvex", OK and Cancel with the error icon, the registry error's text.
bool IsRegistryErrorReport(const memory::ShownBox& box);

// The boxes of a command-line run follow its arguments: each argument shows
// exactly the box its switch and extension call for (or none for -s/-u
// without a token), a registry error report ends the run, and the exit
// status is 217 exactly when that report was answered with OK.
void CheckCommandLineRun(const std::vector<std::string>& args,
                         const std::vector<AnsweredBox>& boxes, int status);

// The routines' contract on the registry object, called directly on a
// TRegistry over the store: whatever root was set before and however each
// routine ends (a registry error included), afterwards the root is
// HKEY_CLASSES_ROOT, no key is open and no handle is left; the check
// changes nothing, the set nothing but its extension key and the type's
// ProgID, the removal nothing but its extension key and the table ProgID it
// names; a ProgID that is not ours alone stays whole; a successful set leaves the extension
// associated, a successful removal leaves it not associated. In a registry
// without injected faults each result and what it leaves behind must match
// the reference model exactly.
void CheckRoutinesDirectly(FuzzedDataProvider& input, memory::MemoryRegistry& store,
                           bool faultFree);

// Everything checked once RunProgram has returned: no handle left open,
// nothing outside the fence changed since 'before', the boxes follow the
// arguments (none for the dialog), then the routines called directly.
void CheckAfterRun(FuzzedDataProvider& input, memory::MemoryRegistry& store,
                   const ChangeFence& fence, const std::vector<std::string>& before,
                   const std::vector<std::string>& args, const std::vector<AnsweredBox>& boxes,
                   int status, bool faultFree);

// The state the routines leave behind in a registry object.
void RequireCleanRegistryObject(const TRegistry& reg, const std::string& after);

// The lines of a dump that belong to the key tree at path (below HKCR).
std::vector<std::string> TreeLines(const std::vector<std::string>& dump, const std::string& path);

// Prints a dump, for the verbose mode.
void PrintDump(const char* title, const std::vector<std::string>& dump);

} // namespace tarvex::fuzz
