// Measures, through advapi32:
//  - the key-tree deletion of the remove routine (DeleteKeyTree over the
//    registry object) against RegDeleteTreeW, each on its own copy of a
//    tree under HKCU\Software\TarvexBench, for trees of several shapes:
//    chains 25 and 200 keys deep, 10 x 10 x 100 keys, and one key with
//    10,000 subkeys;
//  - the remove routine on HKEY_CLASSES_ROOT with 5,000 extra extension
//    keys present, each naming a ProgID, which the look-up for a shared
//    ProgID opens and reads one by one; and the same without them;
//  - among those 5,000 keys, Apply removing all seven types and -u of one
//    type, against one plain pass over the keys (the floor).
// The second part writes to HKEY_CLASSES_ROOT and runs only when told that
// the Wine prefix is thrown away afterwards (--throwaway-prefix).
//
// Prints one "name<TAB>milliseconds" line per measure (medians).

#include "app/command_line.h"
#include "assoc/association.h"
#include "assoc/file_types.h"
#include "bench_clock.h"
#include "forms/unit1.h"
#include "platform/classes/registry.h"
#include "platform/memory/recording_shell.h"
#include "platform/memory/windowless_gui.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tarvex::bench::Median;
using tarvex::bench::Stopwatch;

constexpr int kRounds = 3;
constexpr int kExtensionKeys = 5000;
constexpr const char* kBenchRoot = "Software\\TarvexBench";

using tarvex::win32::UniqueHkey;

// The program's own routines, timed over the registry they are given; the
// windows and boxes are the windowless backend's, so that only the
// program's registry work is timed.

// DeleteKeyTree over a registry object rooted at HKEY_CURRENT_USER.
void DeleteTreeUnderCurrentUser(tarvex::reg::RawRegistry& api, const std::string& path) {
    tarvex::TRegistry reg(api);
    reg.SetRootKey(tarvex::reg::kCurrentUser);
    tarvex::DeleteKeyTree(reg, path);
}

// The program over the registry it is given, with the windowless GUI and a
// recording shell in place of the windows, after the seven associations
// were set: the starting point of the Apply and -u measures.
struct WindowlessProgram {
    explicit WindowlessProgram(tarvex::reg::RawRegistry& registry) : api(registry) {}
    bool SetAll() {
        for (const tarvex::FileType& type : tarvex::kFileTypes) {
            if (!tarvex::SetAssociation(reg, std::string(type.extension), tarvex::ValuesOf(type))) {
                return false;
            }
        }
        return true;
    }

    tarvex::reg::RawRegistry& api;
    tarvex::TRegistry reg{api};
    tarvex::memory::WindowlessGui gui;
    tarvex::memory::RecordingShell shell;
    tarvex::gui::TApplication app{gui};
};

// Sets all seven associations, shows the dialog (its refresh ticks the
// seven boxes), unticks them all and times Apply, which removes all seven.
// False when the seven were not all removed.
bool SetAllThenTimeApplyRemovingAll(tarvex::reg::RawRegistry& api, double* milliseconds) {
    WindowlessProgram program(api);
    if (!program.SetAll()) {
        return false;
    }
    tarvex::TfrmMain* form = nullptr;
    program.app.CreateForm(form, api, program.shell);
    form->FormShow(nullptr);
    for (const tarvex::FileType& type : tarvex::kFileTypes) {
        form->CheckBoxFor(type).SetChecked(false);
    }
    const Stopwatch clock;
    form->btnSETClick(nullptr);
    *milliseconds = clock.ElapsedMs();
    for (const tarvex::FileType& type : tarvex::kFileTypes) {
        if (tarvex::IsAssociated(program.reg, std::string(type.extension))) {
            return false;
        }
    }
    return true;
}

// Sets all seven associations, then times the command line "-u.qpi" (the
// check and the removal; its box answered at once). False when the removal
// did not succeed.
bool SetAllThenTimeUnset(tarvex::reg::RawRegistry& api, double* milliseconds) {
    WindowlessProgram program(api);
    if (!program.SetAll()) {
        return false;
    }
    const Stopwatch clock;
    tarvex::RunCommandLine(program.app, api, program.shell,
                           {tarvex::CommandArgument{"-u.qpi", true}});
    *milliseconds = clock.ElapsedMs();
    return program.gui.boxes.size() == 1 &&
           program.gui.boxes[0].text == "Disassocciation of '.qpi' file type is succesful.";
}

// Sets the association of .qpi, then times its removal; false when either
// failed.
bool SetThenTimeRemove(tarvex::reg::RawRegistry& api, double* milliseconds) {
    const tarvex::FileType& type = tarvex::kFileTypes[0];
    tarvex::TRegistry reg(api);
    if (!tarvex::SetAssociation(reg, std::string(type.extension), tarvex::ValuesOf(type))) {
        return false;
    }
    const Stopwatch clock;
    const bool removed = tarvex::RemoveAssociation(reg, std::string(type.extension));
    *milliseconds = clock.ElapsedMs();
    return removed;
}

bool Create(HKEY parent, const std::string& path, UniqueHkey& key) {
    return RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
}

bool Exists(HKEY root, const std::string& path) {
    UniqueHkey key;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

bool SetDefault(HKEY key, const std::string& text) {
    return RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// A key name from a format with one number. (Built with snprintf: g++ 12
// warns falsely about string concatenation here at -O3.)
std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// A tree's shape: the number of subkeys of each key at each level, from
// the top; the keys of the last level hold a value. {10, 10, 100} is 10
// keys, each with 10 keys, each with 100 keys.
using Shape = std::vector<int>;

bool CreateBelow(HKEY parent, const Shape& shape, std::size_t level) {
    if (level == shape.size()) {
        return SetDefault(parent, "v");
    }
    for (int i = 0; i < shape[level]; ++i) {
        UniqueHkey key;
        if (!Create(parent, Name("k%d", i), key) || !CreateBelow(key.Get(), shape, level + 1)) {
            return false;
        }
    }
    return true;
}

bool CreateTree(const std::string& path, const Shape& shape) {
    UniqueHkey top;
    return Create(HKEY_CURRENT_USER, path, top) && CreateBelow(top.Get(), shape, 0);
}

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "bench_remove: %s\n", why.c_str());
    std::exit(1);
}

void PrintMeasure(const char* name, double ms) {
    std::printf("%s\t%.1f\n", name, ms);
    std::fflush(stdout);
}

struct TreeMeasure {
    const char* name; // of the measure lines
    Shape shape;
    int rounds; // small trees take more rounds, as each is over sooner
};

void BenchDeleteTree(tarvex::reg::RawRegistry& api, const TreeMeasure& measure) {
    std::vector<double> ours;
    std::vector<double> theirs;
    const std::string treeA = std::string(kBenchRoot) + "\\A";
    const std::string treeB = std::string(kBenchRoot) + "\\B";
    const std::wstring treeBWide(treeB.begin(), treeB.end());
    for (int round = 0; round < measure.rounds; ++round) {
        if (!CreateTree(treeA, measure.shape) || !CreateTree(treeB, measure.shape)) {
            Die("cannot create the trees under HKCU\\" + std::string(kBenchRoot));
        }
        const auto timeOurs = [&] {
            const Stopwatch clock;
            DeleteTreeUnderCurrentUser(api, treeA);
            ours.push_back(clock.ElapsedMs());
        };
        const auto timeTheirs = [&] {
            const Stopwatch clock;
            const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, treeBWide.c_str());
            theirs.push_back(clock.ElapsedMs());
            if (status == ERROR_SUCCESS) {
                RegDeleteKeyW(HKEY_CURRENT_USER, treeBWide.c_str()); // the key itself, where left
            }
        };
        // Alternate which goes first, so that neither profits from the other.
        if (round % 2 == 0) {
            timeOurs();
            timeTheirs();
        } else {
            timeTheirs();
            timeOurs();
        }
        if (Exists(HKEY_CURRENT_USER, treeA) || Exists(HKEY_CURRENT_USER, treeB)) {
            Die("a tree was not deleted");
        }
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kBenchRoot);
    const std::string name = std::string("delete_tree_") + measure.name;
    PrintMeasure((name + "_tarvex_ms").c_str(), Median(ours));
    PrintMeasure((name + "_api_ms").c_str(), Median(theirs));
}

std::string ExtensionKeyName(int i) {
    return Name(".b%04d", i);
}

double TimeRemove(tarvex::reg::RawRegistry& api) {
    double ms = 0;
    if (!SetThenTimeRemove(api, &ms)) {
        Die("the association of .qpi could not be set and removed in HKEY_CLASSES_ROOT");
    }
    return ms;
}

// The floor: one plain pass over HKEY_CLASSES_ROOT as a minimal program
// makes it: list the root, then open each extension key, read its default
// value into a buffer and close it.
double TimeFloorPass() {
    const Stopwatch clock;
    int read = 0;
    char name[256];
    BYTE data[512];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
            break;
        }
        if (name[0] != '.') {
            continue;
        }
        UniqueHkey key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, name, 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
            DWORD type = 0;
            DWORD size = sizeof data;
            RegQueryValueExA(key.Get(), nullptr, nullptr, &type, data, &size);
            ++read;
        }
    }
    if (read < kExtensionKeys) {
        Die("the floor pass read fewer extension keys than there are");
    }
    return clock.ElapsedMs();
}

void BenchApplyAndUnset(tarvex::reg::RawRegistry& api) {
    std::vector<double> floor;
    std::vector<double> apply;
    std::vector<double> unset;
    for (int round = 0; round < kRounds; ++round) {
        double ms = 0;
        floor.push_back(TimeFloorPass());
        if (!SetAllThenTimeApplyRemovingAll(api, &ms)) {
            Die("Apply did not remove the seven associations");
        }
        apply.push_back(ms);
        floor.push_back(TimeFloorPass());
        if (!SetAllThenTimeUnset(api, &ms)) {
            Die("-u.qpi did not remove the association");
        }
        unset.push_back(ms);
    }
    PrintMeasure("floor_pass_5000_extensions_ms", Median(floor));
    PrintMeasure("apply_remove_all_5000_extensions_ms", Median(apply));
    PrintMeasure("unset_one_5000_extensions_ms", Median(unset));
}

void BenchSharedProgIdLookUp(tarvex::reg::RawRegistry& api) {
    std::vector<double> without;
    for (int round = 0; round < kRounds; ++round) {
        without.push_back(TimeRemove(api));
    }
    for (int i = 0; i < kExtensionKeys; ++i) {
        UniqueHkey key;
        if (!Create(HKEY_CLASSES_ROOT, ExtensionKeyName(i), key) ||
            !SetDefault(key.Get(), Name("BenchFile%d", i))) {
            Die("cannot create the extension keys in HKEY_CLASSES_ROOT");
        }
    }
    std::vector<double> with;
    for (int round = 0; round < kRounds; ++round) {
        with.push_back(TimeRemove(api));
    }
    BenchApplyAndUnset(api);
    for (int i = 0; i < kExtensionKeys; ++i) {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ExtensionKeyName(i).c_str());
    }
    PrintMeasure("remove_association_plain_ms", Median(without));
    PrintMeasure("remove_association_5000_extensions_ms", Median(with));
}

} // namespace

int main(int argc, char** argv) {
    const bool throwawayPrefix = argc > 1 && std::strcmp(argv[1], "--throwaway-prefix") == 0;
    const auto api = tarvex::win32::CreateRegistry();
    const std::vector<TreeMeasure> trees{
        {"chain25", Shape(24, 1), 15},
        {"chain200", Shape(199, 1), 15},
        {"10x10x100", {10, 10, 100}, 3},
        {"1x10000", {10000}, 3},
    };
    for (const TreeMeasure& tree : trees) {
        BenchDeleteTree(*api, tree);
    }
    if (throwawayPrefix) {
        BenchSharedProgIdLookUp(*api);
    } else {
        std::fprintf(stderr, "bench_remove: the look-up measure writes to HKEY_CLASSES_ROOT; "
                             "run it with --throwaway-prefix in a prefix made for it\n");
    }
    return 0;
}
