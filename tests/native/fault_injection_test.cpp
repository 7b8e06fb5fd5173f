// Registry faults injected one call at a time into the check, set and
// remove switches: the clean run's calls are counted, then the same run is
// repeated once for each call with exactly that call failing
// (ERROR_ACCESS_DENIED). Whatever fails, the user sees one of the boxes the
// switch may show for it, the exit status follows the error report's
// answer, no key outside the association's two trees (the extension key's
// and the ProgID's) changes, no handle stays open, and the registry holds
// what the box says.
#include "test_support.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace tarvex::testing {
namespace {

using memory::RegCall;
using memory::RegOp;

// The boxes the switches show for ".qpi".
enum class Shown {
    Registered,
    NotRegistered,
    SetOk,
    SetFailed,
    NothingToDelete,
    UnsetOk,
    UnsetFailed,
    ReadReport,  // error report: a value's data could not be fetched
    WriteReport, // error report: a value could not be stored
};
using Kinds = std::set<Shown>;

bool IsReport(Shown kind) {
    return kind == Shown::ReadReport || kind == Shown::WriteReport;
}

std::optional<Shown> Classify(const ShownBox& box) {
    struct Known {
        Shown kind;
        std::string caption;
        std::uint32_t flags;
        std::string text;
    };
    static const std::vector<Known> kKnown{
        {Shown::Registered, "Information:", kInfoFlags,
         "Extension '.qpi' is REGISTERED with Quorven IDE."},
        {Shown::NotRegistered, "Warning:", kWarnFlags,
         "Extension '.qpi' is NOT registered with Quorven IDE."},
        {Shown::SetOk, "Information:", kInfoFlags,
         "Assocciation of '.qpi' file type is succesful."},
        {Shown::SetFailed, "Error:", kErrorFlags, "Assocciation of '.qpi' file type failed."},
        {Shown::NothingToDelete, "Warning:", kWarnFlags,
         "Extension '.qpi' is NOT registered with Quorven IDE.\rNothing to delete..."},
        {Shown::UnsetOk, "Information:", kInfoFlags,
         "Disassocciation of '.qpi' file type is succesful."},
        {Shown::UnsetFailed, "Error:", kErrorFlags, "Disassocciation of '.qpi' file type failed."},
    };
    for (const Known& known : kKnown) {
        if (box.caption == known.caption && box.flags == known.flags && box.text == known.text) {
            return known.kind;
        }
    }
    if (box.caption == "tarvex" && box.flags == kReportFlags) {
        if (box.text.starts_with("Failed to get data for value \"\"")) {
            return Shown::ReadReport;
        }
        if (box.text.starts_with("Failed to set data for value \"\"")) {
            return Shown::WriteReport;
        }
    }
    return std::nullopt;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool SamePath(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

const char* OpName(RegOp op) {
    switch (op) {
    case RegOp::Open:
        return "Open";
    case RegOp::Create:
        return "Create";
    case RegOp::QueryValue:
        return "QueryValue";
    case RegOp::SetValue:
        return "SetValue";
    case RegOp::QueryInfo:
        return "QueryInfo";
    case RegOp::EnumKey:
        return "EnumKey";
    case RegOp::DeleteKey:
        return "DeleteKey";
    default:
        return "Close";
    }
}

// A call of the clean run, as the failing call of a faulted run.
struct FaultSite {
    const std::vector<RegCall>& calls; // the clean run's calls
    std::size_t index;                 // of the failing one

    const RegCall& Call() const { return calls[index]; }
    // A value's data fetched: a read of a value, which in a clean run is a
    // single query, except where its type and size are learnt first (two
    // queries of the same value; the second fetches). The question whether
    // a key is a link fetches nothing.
    bool DataFetch() const {
        const bool infoFirst =
            index + 1 < calls.size() && calls[index + 1].op == RegOp::QueryValue &&
            calls[index + 1].path == Call().path && calls[index + 1].valueName == Call().valueName;
        return Call().op == RegOp::QueryValue && Call().valueName != "SymbolicLinkValue" &&
               !infoFirst;
    }
    // How many values were written before the failing call.
    std::size_t WritesBefore() const {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(index),
                          [](const RegCall& call) { return call.op == RegOp::SetValue; }));
    }
    // Whether the remove routine had begun: the unset switch first checks
    // the association, then the removal opens the extension key again.
    bool InRemoval(const std::string& extensionKey) const {
        int opens = 0;
        for (std::size_t i = 0; i <= index; ++i) {
            if (calls[i].op == RegOp::Open && SamePath(calls[i].path, extensionKey)) {
                ++opens;
            }
        }
        return opens >= 2;
    }
};

// True when a line of Dump() lies in the key tree at path.
bool InTree(const std::string& line, const std::string& path) {
    return Lower(line).starts_with(Lower(path)) &&
           (line.size() == path.size() || line[path.size()] == '\\');
}

const std::string kExtensionKey = Hkcr(".qpi");
const std::string kProgIdKey = Hkcr("QuorvenProject");

// The lines of a dump outside the association's two trees.
std::vector<std::string> OutsideAssociation(const std::vector<std::string>& dump) {
    std::vector<std::string> outside;
    std::copy_if(dump.begin(), dump.end(), std::back_inserter(outside), [](const auto& line) {
        return !InTree(line, kExtensionKey) && !InTree(line, kProgIdKey);
    });
    return outside;
}

// Keys no switch for .qpi may touch: another association, a key whose name
// begins like the ProgID, an extension whose name begins like .qpi.
void PutBystanders(MemoryRegistry& store) {
    PutAssociation(store, ".txt", "txtfile");
    store.PutString(Hkcr("QuorvenProjectX\\shell\\open\\command"), "", "x");
    PutAssociation(store, ".qpix", "OtherType");
}

// The five keys of the set routine, in its order, with what it writes.
struct Step {
    std::string path;
    std::string text;
};
const std::vector<Step>& SetSteps() {
    static const std::vector<Step> steps{
        {kExtensionKey, "QuorvenProject"},
        {kProgIdKey, std::string(kFileTypes[0].description)},
        {kProgIdKey + "\\DefaultIcon", std::string(kFileTypes[0].iconPath)},
        {kProgIdKey + "\\shell\\open", std::string(kVerbText)},
        {kProgIdKey + "\\shell\\open\\command", std::string(kOpenCommand)},
    };
    return steps;
}

void PutOldAssociation(MemoryRegistry& store) {
    store.PutString(kExtensionKey, "", "QuorvenProject");
    store.PutString(kProgIdKey, "", "Old description");
    store.PutString(kProgIdKey + "\\DefaultIcon", "", "old.ico");
    store.PutString(kProgIdKey + "\\shell\\open", "", "Old verb");
    store.PutString(kProgIdKey + "\\shell\\open\\command", "", "old.exe \"%1\"");
}

struct Scenario {
    std::string name;
    std::function<void(MemoryRegistry&)> build;
    std::string argument;
    Shown clean; // the box of the run without faults
    // The boxes the run may show when the call at the site fails.
    std::function<Kinds(const FaultSite&)> expect;
    // What the registry must hold after that run, given the box it showed.
    std::function<void(Shown, const FaultSite&, const MemoryRegistry& before,
                       const MemoryRegistry& after)>
        check;
};

void ExpectUnchanged(const MemoryRegistry& before, const MemoryRegistry& after) {
    EXPECT_EQ(after.Dump(), before.Dump()) << "the registry changed";
}

// --- the check: -c.qpi on a complete association --------------------------
// A key that cannot be opened, or a value whose size cannot be learnt,
// reads as "no association": the warning. A value whose data cannot be
// fetched once its size is known is a registry error: the error report.
// Nothing is ever written.
Kinds ExpectCheck(const FaultSite& site) {
    return site.DataFetch() ? Kinds{Shown::ReadReport} : Kinds{Shown::NotRegistered};
}

// --- the set: -s.qpi -------------------------------------------------------
// A key on the way that can be neither opened nor created, or that cannot
// be told from a link: the "failed" box. A value that cannot be stored: the
// error report. Either way the keys written before the failing one keep
// their new values and the rest keep their old ones (or stay missing).
Kinds ExpectSet(const FaultSite& site) {
    switch (site.Call().op) {
    case RegOp::SetValue:
        return {Shown::WriteReport};
    case RegOp::Open: // refused, not missing: nothing is created in its place
    case RegOp::Create:
    case RegOp::QueryValue:
        return {Shown::SetFailed};
    default:
        return {}; // the set routine makes no other call
    }
}

void CheckSet(Shown kind, const FaultSite& site, const MemoryRegistry& before,
              const MemoryRegistry& after) {
    const std::size_t written = kind == Shown::SetOk ? SetSteps().size() : site.WritesBefore();
    for (std::size_t i = 0; i < SetSteps().size(); ++i) {
        const Step& step = SetSteps()[i];
        if (i < written) {
            EXPECT_EQ(after.GetString(step.path), step.text) << step.path << " was written";
        } else {
            EXPECT_EQ(after.GetString(step.path), before.GetString(step.path))
                << step.path << " keeps its old value";
        }
    }
}

// --- the remove: -u.qpi ----------------------------------------------------
// While the switch checks the association, a failure reads as "not
// registered" (the warning, "Nothing to delete") or, for a value's data,
// raises the error report; nothing is deleted. In the removal:
// - the extension key's value that cannot be fetched: the error report,
//   nothing deleted;
// - a key below the two that cannot be deleted keeps itself and every key
//   above it: the "failed" box; the extension key and the ProgID key may be
//   deleted a second time after their trees, which makes one refusal good;
// - failures in the look-up for a shared ProgID (the root's subkey list,
//   other extension keys) keep the ProgID, since it may still be named:
//   the extension key goes and the removal succeeds;
// - a key of the two trees that cannot be opened or listed is left with
//   its tree ("failed"), unless it was already gone or had no subkeys.
// The box never lies: success means both keys are gone, failure that one
// of them is still there.
Kinds ExpectUnset(const FaultSite& site) {
    if (!site.InRemoval(kExtensionKey)) {
        return site.DataFetch() ? Kinds{Shown::ReadReport} : Kinds{Shown::NothingToDelete};
    }
    if (site.DataFetch() && SamePath(site.Call().path, kExtensionKey)) {
        return {Shown::ReadReport};
    }
    const std::string& path = site.Call().path;
    if (site.Call().op == RegOp::DeleteKey) {
        // The routine may delete the two keys once more after their trees,
        // which makes a single refusal there good; a refusal below them
        // keeps that key and every key above it.
        const bool topKey = SamePath(path, kExtensionKey) || SamePath(path, kProgIdKey);
        return topKey ? Kinds{Shown::UnsetOk, Shown::UnsetFailed} : Kinds{Shown::UnsetFailed};
    }
    if (!InTree(path, kExtensionKey) && !InTree(path, kProgIdKey)) {
        return {Shown::UnsetOk};
    }
    return {Shown::UnsetOk, Shown::UnsetFailed};
}

void CheckUnset(Shown kind, const FaultSite& site, const MemoryRegistry& before,
                const MemoryRegistry& after) {
    const std::string& path = site.Call().path;
    const bool inLookUp = !InTree(path, kExtensionKey) && !InTree(path, kProgIdKey);
    switch (kind) {
    case Shown::UnsetOk:
        EXPECT_FALSE(after.KeyExists(kExtensionKey));
        if (!inLookUp) {
            EXPECT_FALSE(after.KeyExists(kProgIdKey));
        }
        break;
    case Shown::UnsetFailed:
        EXPECT_TRUE(after.KeyExists(kExtensionKey) || after.KeyExists(kProgIdKey))
            << "\"failed\" shown, yet the association is gone";
        break;
    default:
        ExpectUnchanged(before, after);
        break;
    }
}

// --- the remove with a ProgID that .qpi2 names too: -u.qpi ----------------
// Only the extension key's tree goes; whatever single call fails, the box
// says whether it went.
Kinds ExpectUnsetShared(const FaultSite& site) {
    if (!site.InRemoval(kExtensionKey) ||
        (site.DataFetch() && SamePath(site.Call().path, kExtensionKey))) {
        return ExpectUnset(site);
    }
    return {Shown::UnsetOk, Shown::UnsetFailed};
}

void CheckUnsetShared(Shown kind, const FaultSite&, const MemoryRegistry& before,
                      const MemoryRegistry& after) {
    switch (kind) {
    case Shown::UnsetOk:
        EXPECT_FALSE(after.KeyExists(kExtensionKey));
        break;
    case Shown::UnsetFailed:
        EXPECT_TRUE(after.KeyExists(kExtensionKey));
        break;
    default:
        ExpectUnchanged(before, after);
        break;
    }
}

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios{
        {"Check",
         [](MemoryRegistry& s) {
             PutBystanders(s);
             PutAssociation(s, kFileTypes[0]);
         },
         "-c.qpi", Shown::Registered, ExpectCheck,
         [](Shown, const FaultSite&, const MemoryRegistry& before, const MemoryRegistry& after) {
             ExpectUnchanged(before, after);
         }},
        {"SetOverNothing", PutBystanders, "-s.qpi", Shown::SetOk, ExpectSet, CheckSet},
        {"SetOverOldValues",
         [](MemoryRegistry& s) {
             PutBystanders(s);
             PutOldAssociation(s);
         },
         "-s.qpi", Shown::SetOk, ExpectSet, CheckSet},
        {"Unset",
         [](MemoryRegistry& s) {
             PutBystanders(s);
             PutAssociation(s, kFileTypes[0]);
             s.AddKey(kExtensionKey + "\\ShellNew"); // the extension key has a tree of its own
         },
         "-u.qpi", Shown::UnsetOk, ExpectUnset, CheckUnset},
        {"UnsetWithSharedProgId",
         [](MemoryRegistry& s) {
             PutBystanders(s);
             PutAssociation(s, kFileTypes[0]);
             s.PutString(Hkcr(".qpi2"), "", "QuorvenProject");
         },
         "-u.qpi", Shown::UnsetOk, ExpectUnsetShared, CheckUnsetShared},
    };
    return scenarios;
}

// One run of the program body over a fresh fixture, with the failAt-th
// registry call failing (none when 0). The harness is kept for the checks that follow.
struct FaultedRun {
    std::unique_ptr<ProgramHarness> harness = std::make_unique<ProgramHarness>();
    int status = 0;
    std::size_t boxesAtFault = 0; // boxes shown before the failing call
};

FaultedRun RunWithFault(const std::function<void(MemoryRegistry&)>& build,
                        const std::vector<std::string>& args, std::size_t failAt, int answer) {
    FaultedRun run;
    ProgramHarness& h = *run.harness;
    build(h.store);
    h.gui.answer = [answer](const ShownBox&) { return answer; };
    std::size_t count = 0;
    h.store.SetFaultHook([&](const RegCall&) -> long {
        if (++count != failAt) {
            return reg::kErrorSuccess;
        }
        run.boxesAtFault = h.gui.boxes.size();
        return reg::kErrorAccessDenied;
    });
    run.status = h.Run(args);
    h.store.SetFaultHook(nullptr);
    return run;
}

// Answers OK and Cancel in turn, so that both exit statuses occur.
int AnswerFor(std::size_t n) {
    return n % 2 == 1 ? gui::kIdOk : gui::kIdCancel;
}

class FaultInjection : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultInjection, EachFailingCallShowsAnAllowedBoxAndTouchesOnlyTheAssociation) {
    const Scenario& scenario = GetParam();
    const std::vector<std::string> args{scenario.argument};
    MemoryRegistry before;
    scenario.build(before);

    const FaultedRun clean = RunWithFault(scenario.build, args, 0, gui::kIdOk);
    ASSERT_EQ(clean.harness->gui.boxes.size(), 1u);
    ASSERT_EQ(Classify(clean.harness->gui.boxes[0]), scenario.clean);
    const std::vector<RegCall> calls = clean.harness->store.Calls();
    ASSERT_FALSE(calls.empty());

    std::size_t faults = 0;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        if (calls[n - 1].op == RegOp::Close) {
            continue; // a handle that cannot be closed is not a registry state
        }
        ++faults;
        const FaultSite site{calls, n - 1};
        SCOPED_TRACE("call #" + std::to_string(n) + ", " + OpName(site.Call().op) + " on " +
                     site.Call().path + " [" + site.Call().valueName + "], fails");
        const FaultedRun run = RunWithFault(scenario.build, args, n, AnswerFor(n));
        const ProgramHarness& h = *run.harness;

        ASSERT_EQ(h.gui.boxes.size(), 1u) << "one argument, one box";
        const auto kind = Classify(h.gui.boxes[0]);
        ASSERT_TRUE(kind) << "unknown box [" << h.gui.boxes[0].caption << "] "
                          << h.gui.boxes[0].text;
        EXPECT_TRUE(scenario.expect(site).contains(*kind))
            << "box shown: [" << h.gui.boxes[0].caption << "] " << h.gui.boxes[0].text;
        EXPECT_EQ(run.status, IsReport(*kind) && AnswerFor(n) == gui::kIdOk ? 217 : 0);
        EXPECT_EQ(h.store.OpenHandleCount(), 0u);
        EXPECT_EQ(OutsideAssociation(h.store.Dump()), OutsideAssociation(before.Dump()));
        scenario.check(*kind, site, before, h.store);
    }
    EXPECT_GT(faults, 3u);
}

INSTANTIATE_TEST_SUITE_P(Switches, FaultInjection, ::testing::ValuesIn(Scenarios()),
                         [](const auto& instance) { return instance.param.name; });

// After a fault in one switch the next argument still works from the root:
// its check says exactly what a fresh check of the registry says.
struct SequenceCase {
    std::string name;
    std::function<void(MemoryRegistry&)> build;
    std::vector<std::string> args; // a set or unset, then -c.qpi
};

class FaultThenCheck : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(FaultThenCheck, TheNextArgumentSeesTheRegistryAsItIs) {
    const SequenceCase& c = GetParam();
    const FaultedRun clean = RunWithFault(c.build, c.args, 0, gui::kIdOk);
    const std::vector<RegCall> calls = clean.harness->store.Calls();
    ASSERT_EQ(clean.harness->gui.boxes.size(), 2u);

    std::size_t checked = 0;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        if (calls[n - 1].op == RegOp::Close) {
            continue;
        }
        SCOPED_TRACE("call #" + std::to_string(n) + ", " + OpName(calls[n - 1].op) + " on " +
                     calls[n - 1].path + ", fails");
        FaultedRun run = RunWithFault(c.build, c.args, n, gui::kIdOk);
        ProgramHarness& h = *run.harness;
        EXPECT_EQ(h.store.OpenHandleCount(), 0u);
        const auto first = Classify(h.gui.boxes.at(0));
        ASSERT_TRUE(first);
        if (IsReport(*first)) {
            EXPECT_EQ(h.gui.boxes.size(), 1u) << "the error report ends the run";
            EXPECT_EQ(run.status, 217);
            continue;
        }
        ASSERT_EQ(h.gui.boxes.size(), 2u);
        if (run.boxesAtFault != 0) {
            continue; // the fault hit the check itself
        }
        EXPECT_EQ(run.status, 0);
        TRegistry fresh(h.store);
        const Shown expected =
            IsAssociated(fresh, ".qpi") ? Shown::Registered : Shown::NotRegistered;
        EXPECT_EQ(Classify(h.gui.boxes[1]), expected);
        ++checked;
    }
    EXPECT_GT(checked, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, FaultThenCheck,
    ::testing::Values(SequenceCase{"SetThenCheck", PutBystanders, {"-s.qpi", "-c.qpi"}},
                      SequenceCase{"UnsetThenCheck",
                                   [](MemoryRegistry& s) {
                                       PutBystanders(s);
                                       PutAssociation(s, kFileTypes[0]);
                                       s.AddKey(kExtensionKey + "\\ShellNew");
                                   },
                                   {"-u.qpi", "-c.qpi"}}),
    [](const auto& instance) { return instance.param.name; });

// When the look-up for a shared ProgID cannot read the root's subkey list,
// or cannot open or read another extension key, the remove routine cannot
// tell whether that extension still names the ProgID: it keeps the ProgID,
// so that .qpi2 goes on working. Deleting the tree on such a doubt would
// break another extension's association.
TEST(FaultInjectionFindings, AnIncompleteLookUpKeepsASharedProgId) {
    const std::vector<std::pair<std::string, std::function<void(MemoryRegistry&)>>> cases{
        {"root subkey list unreadable", [](MemoryRegistry& s) { s.FailKeyInfo("HKCR"); }},
        {"other extension key locked",
         [](MemoryRegistry& s) { s.DenyAccess(Hkcr(".qpi2"), reg::kKeyRead); }},
        {"other extension's value unreadable",
         [](MemoryRegistry& s) { s.FailValueReads(Hkcr(".qpi2")); }},
    };
    for (const auto& [name, fault] : cases) {
        ProgramHarness h;
        PutAssociation(h.store, kFileTypes[0]);
        h.store.PutString(Hkcr(".qpi2"), "", "QuorvenProject");
        fault(h.store);
        h.Run({"-u.qpi"});
        EXPECT_TRUE(h.store.KeyExists(kProgIdKey + "\\shell\\open\\command"))
            << name << ": the ProgID .qpi2 names was deleted";
    }
}

} // namespace
} // namespace tarvex::testing
