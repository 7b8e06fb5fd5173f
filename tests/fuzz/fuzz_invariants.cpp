/*
 * Checks fuzz runs against fixed rules, and any rule that fails aborts the process through Fail. A
 * ChangeFence lists the registry trees a run may touch, and every dump line outside them must stay
 * as it was. KeysNoRunMayDelete and RequireKeysKept guard ProgID trees that some untouched
 * extension key still leads into. BoxAnswers answers each box from a bit pattern and records it.
 * CheckAfterRun is the entry point after a run: it checks open handles, the fence, and the boxes
 * and status against each argument. Then CheckRoutinesDirectly calls the three association
 * routines on the store the run left, checking them against the reference model when no faults
 * were injected.
 */
#include "fuzz_invariants.h"

#include "platform/memory/memory_text.h"

#include "assoc/association.h"
#include "assoc/file_types.h"
#include "fuzz_reference_model.h"
#include "fuzz_registry_builder.h"
#include "platform/message_box.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace tarvex::fuzz {

namespace {

using memory::ShownBox;

// Bytes outside printable ASCII as \xNN, so that a report stays readable.
std::string Printable(std::string_view text) {
    // Each byte outside 0x20..0x7E becomes four characters, so a newline 0x0A prints as \x0A and
    // 0x7F as \x7F.
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// The seven tokens, searched case-sensitively anywhere in an extension.
bool HoldsToken(const std::string& extension) {
    // A match is a substring, so "xinc" and ".ppt" hold a token but ".PAS" does not. For -s and
    // -u, OutcomeOf expects no box at all when no token is found.
    constexpr std::array<std::string_view, 7> kTokens{"qpi", "qpr", "qpk", "qfm",
                                                      "pas", "pp",  "inc"};
    for (const auto token : kTokens) {
        if (extension.find(token) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Only the caption's first letter picks the icon: "Error:" gives OK with the error icon and
// "Help:" the question icon. An empty or unknown caption gives plain OK.
std::uint32_t FlagsForCaption(const std::string& caption) {
    switch (caption.empty() ? '\0' : caption.front()) {
    case 'E':
        return gui::kMbOk | gui::kMbIconError;
    case 'H':
        return gui::kMbOk | gui::kMbIconQuestion;
    case 'I':
        return gui::kMbOk | gui::kMbIconInformation;
    case 'W':
        return gui::kMbOk | gui::kMbIconWarning;
    default:
        return gui::kMbOk;
    }
}

struct ExpectedBox {
    std::string caption;
    std::string text; // for help: the start of the text
};

// What one argument may show. 'none' means it shows no box at all;
// 'mayRaise' that a registry error may end the run at it instead.
struct ArgumentOutcome {
    bool none = false;
    bool mayRaise = false;
    std::vector<ExpectedBox> boxes;
};

// The position is 1-based and goes into the warning text: "-x" as the third argument expects
// "Parameter #3 (-x) has no value." The first character is never examined, and arg[1] alone picks
// the case.
ArgumentOutcome OutcomeOf(const std::string& arg, std::size_t position) {
    if (arg.size() < 2) {
        return {false, false, {{"Error:", "Invalid parameter: " + arg}}};
    }
    if (arg.size() == 2) {
        if (arg == "-h") {
            return {false, false, {{"Help:", "Command line parameters:\r"}}};
        }
        return {false,
                false,
                {{"Warning:",
                  "Parameter #" + std::to_string(position) + " (" + arg + ") has no value."}}};
    }
    // For "-c.qpi" this gives ".qpi", which both the REGISTERED and NOT registered texts quote.
    const std::string ext = arg.substr(2);
    const std::string notRegistered = "Extension '" + ext + "' is NOT registered with Quorven IDE.";
    switch (arg[1]) {
    // Either answer depends on the registry, so both boxes are accepted, and a registry error may
    // end the run here.
    case 'c':
        return {false,
                true,
                {{"Information:", "Extension '" + ext + "' is REGISTERED with Quorven IDE."},
                 {"Warning:", notRegistered}}};
    case 's':
        if (!HoldsToken(ext)) {
            return {true, false, {}};
        }
        return {false,
                true,
                {{"Information:", "Assocciation of '" + ext + "' file type is succesful."},
                 {"Error:", "Assocciation of '" + ext + "' file type failed."}}};
    // Three boxes are accepted: nothing to delete, success, or failure.
    case 'u':
        if (!HoldsToken(ext)) {
            return {true, false, {}};
        }
        return {false,
                true,
                {{"Warning:", notRegistered + "\rNothing to delete..."},
                 {"Information:", "Disassocciation of '" + ext + "' file type is succesful."},
                 {"Error:", "Disassocciation of '" + ext + "' file type failed."}}};
    // Only the first two characters are quoted, so "-x.qpi" expects "Invalid parameter: -x".
    default:
        return {false, false, {{"Error:", "Invalid parameter: " + arg.substr(0, 2)}}};
    }
}

// Help boxes are compared by prefix only, because just the first line of the help text is fixed
// here. All other boxes must match in caption, flags and full text.
bool Matches(const ShownBox& box, const ExpectedBox& expected) {
    if (box.caption != expected.caption || box.flags != FlagsForCaption(expected.caption)) {
        return false;
    }
    if (expected.caption == "Help:") {
        return box.text.starts_with(expected.text);
    }
    return box.text == expected.text;
}

std::string Describe(const ShownBox& box) {
    return "box [" + Printable(box.caption) + "] \"" + Printable(box.text) + "\" flags " +
           std::to_string(box.flags);
}

} // namespace

// Flushing before abort keeps the message when stderr is buffered. The abort is what makes the
// fuzzer record a crash.
void Fail(const std::string& what) {
    std::fprintf(stderr, "tarvex fuzz: invariant violated: %s\n", Printable(what).c_str());
    std::fflush(stderr);
    std::abort();
}

void Require(bool holds, const std::string& what) {
    if (!holds) {
        Fail(what);
    }
}

// Entries are stored case-folded with the "hkcr\\" prefix, because Allowed folds each dump line
// the same way before comparing.
void ChangeFence::AllowTree(const std::string& path) {
    if (path.empty()) {
        return; // would be the whole root
    }
    trees_.push_back(memory::FoldCase("hkcr\\" + path));
}

// A missing dot is added, so "qpi" allows ".qpi". Text containing a backslash allows nothing. The
// name is converted to UTF-8 so that it matches the store's lines.
void ChangeFence::AllowExtension(const std::string& extensionText) {
    std::string key = extensionText;
    if (key.empty() || key.front() != '.') {
        key.insert(key.begin(), '.');
    }
    if (key.find('\\') == std::string::npos) {
        AllowTree(memory::Cp1252ToUtf8(key)); // typed in code page 1252
    }
}

void ChangeFence::AllowTableProgIds() {
    for (const FileType& type : kFileTypes) {
        AllowTree(std::string(type.progId));
    }
}

// The boundary test makes the tree "hkcr\\.qpi" allow the line itself and lines continuing with a
// backslash, but not "hkcr\\.qpix".
bool ChangeFence::Allowed(const std::string& line) const {
    const std::string folded = memory::FoldCase(line);
    for (const std::string& tree : trees_) {
        if (folded.starts_with(tree) &&
            (folded.size() == tree.size() || folded[tree.size()] == '\\')) {
            return true;
        }
    }
    return false;
}

// The dump's order is kept, so comparing two results compares the same disallowed lines in the
// same order.
std::vector<std::string> ChangeFence::Outside(const std::vector<std::string>& dump) const {
    std::vector<std::string> outside;
    for (const std::string& line : dump) {
        if (!Allowed(line)) {
            outside.push_back(line);
        }
    }
    return outside;
}

namespace {

// Collects depth-first, each parent before its children, with every path built on the one passed
// in.
void CollectKeys(const memory::MemoryRegistry& store, const std::string& path,
                 std::vector<std::string>& keys) {
    keys.push_back(path);
    for (const std::string& name : store.SubKeyNames(path)) {
        CollectKeys(store, path + "\\" + name, keys);
    }
}

} // namespace

// A table ProgID is protected only if it exists and some extension key outside the fence leads
// into it. Its whole tree is recorded once, and the break stops a second extension from adding it
// again.
std::vector<std::string> KeysNoRunMayDelete(const memory::MemoryRegistry& store,
                                            const ChangeFence& fence) {
    std::vector<std::string> keys;
    for (const FileType& type : kFileTypes) {
        const std::string progId(type.progId);
        if (!store.KeyExists("HKCR\\" + progId)) {
            continue;
        }
        for (const std::string& name : store.SubKeyNames("HKCR")) {
            if (model::IsExtensionKeyName(name) && !fence.Allows(name) &&
                model::LeadsInto(store, name, progId)) {
                CollectKeys(store, "HKCR\\" + progId, keys);
                break;
            }
        }
    }
    return keys;
}

// Called from inside box callbacks as well as after runs, so a deletion is caught at the first box
// that follows it.
void RequireKeysKept(const memory::MemoryRegistry& store, const std::vector<std::string>& keys,
                     const std::string& after) {
    for (const std::string& key : keys) {
        Require(store.KeyExists(key),
                after + " deleted " + key + ", though an extension key it left leads there");
    }
}

// Box n reads bit n mod 32 of the pattern. With pattern 5 (binary 101) the first box gets OK, the
// second Cancel and the third OK.
int BoxAnswers::operator()(const ShownBox& box) {
    const auto bit = static_cast<std::uint32_t>(boxes_.size() % 32);
    const int answer = ((pattern_ >> bit) & 1u) != 0 ? gui::kIdOk : gui::kIdCancel;
    boxes_.push_back({box, answer});
    if (Verbose()) {
        std::fprintf(stderr, "  %s -> %s\n", Describe(box).c_str(),
                     answer == gui::kIdOk ? "OK" : "Cancel");
    }
    return answer;
}

// Caption, OK/Cancel flags with the error icon, and one of three text openings must all hold. Any
// other box, even one with caption "tarvex", is not counted as a registry error.
bool IsRegistryErrorReport(const ShownBox& box) {
    constexpr std::array<std::string_view, 3> kRegistryErrors{"Invalid registry data type: \"",
                                                              "Failed to get data for value \"",
                                                              "Failed to set data for value \""};
    if (box.caption != "tarvex" || box.flags != (gui::kMbOkCancel | gui::kMbIconError)) {
        return false;
    }
    for (const auto start : kRegistryErrors) {
        if (box.text.starts_with(start)) {
            return true;
        }
    }
    return false;
}

// Walks the arguments in order and takes one recorded box for each argument that shows one.
void CheckCommandLineRun(const std::vector<std::string>& args,
                         const std::vector<AnsweredBox>& boxes, int status) {
    // With no arguments the dialog ran instead, so per-argument outcomes do not apply.
    if (args.empty()) { // the dialog: only error reports, and the loop ends with 0
        for (const auto& shown : boxes) {
            Require(IsRegistryErrorReport(shown.box),
                    "the dialog shows only error reports, not " + Describe(shown.box));
        }
        Require(status == 0, "the dialog ends with status 0, not " + std::to_string(status));
        return;
    }
    std::size_t next = 0;
    std::optional<int> reportAnswer;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const ArgumentOutcome outcome = OutcomeOf(args[i], i + 1);
        const std::string where = "argument #" + std::to_string(i + 1) + " \"" + args[i] + "\"";
        if (outcome.none) {
            continue;
        }
        // Running out of recorded boxes here means an argument that should show a box showed none.
        Require(next < boxes.size(), where + " shows no box");
        const AnsweredBox& shown = boxes[next++];
        if (IsRegistryErrorReport(shown.box)) {
            Require(outcome.mayRaise,
                    where + " cannot raise a registry error, yet showed " + Describe(shown.box));
            // The run stops at the report, so later arguments show nothing and next stays at the
            // boxes used so far.
            reportAnswer = shown.answer;
            break; // the run ends at the report
        }
        bool expected = false;
        for (const ExpectedBox& box : outcome.boxes) {
            expected = expected || Matches(shown.box, box);
        }
        Require(expected, where + " showed the unexpected " + Describe(shown.box));
    }
    // Catches boxes left over after every argument has taken its own.
    Require(next == boxes.size(),
            "more boxes than the arguments call for: " + std::to_string(boxes.size()) + " shown, " +
                std::to_string(next) + " expected");
    // Only a report answered with OK ends the run with 217; Cancel, or no report at all, ends it
    // with 0.
    const int expectedStatus = (reportAnswer && *reportAnswer == gui::kIdOk) ? 217 : 0;
    Require(status == expectedStatus, "exit status " + std::to_string(status) + ", expected " +
                                          std::to_string(expectedStatus));
}

// After any routine the object must be back on HKEY_CLASSES_ROOT with no key open.
// CheckRoutinesDirectly sets other roots before its calls, so this checks that the routines
// restore it.
void RequireCleanRegistryObject(const TRegistry& reg, const std::string& after) {
    Require(reg.RootKey() == reg::kClassesRoot,
            "the registry object's root is not HKEY_CLASSES_ROOT after " + after);
    Require(!reg.HasCurrentKey(), "a key is left open after " + after);
}

// Keeps the dump lines InTree places under the path, in dump order, so two trees can be compared
// line by line.
std::vector<std::string> TreeLines(const std::vector<std::string>& dump, const std::string& path) {
    std::vector<std::string> lines;
    for (const std::string& line : dump) {
        if (model::InTree(line, path)) {
            lines.push_back(line);
        }
    }
    return lines;
}

namespace {

// An empty optional stands for a raised registry error, so a mismatch in presence is a
// raise-versus-return disagreement.
void CheckAgainstModel(const std::string& call, const std::optional<bool>& result,
                       const std::optional<bool>& expected) {
    if (result.has_value() != expected.has_value()) {
        Fail(call + (result ? " returned, the model raises" : " raised, the model returns"));
    }
    if (result && *result != *expected) {
        Fail(call + " returned " + (*result ? "true" : "false") + " against the model");
    }
}

} // namespace

// Runs one to four rounds, each choosing a root, an extension text, a routine and a table type
// from the remaining input.
void CheckRoutinesDirectly(FuzzedDataProvider& input, memory::MemoryRegistry& store,
                           bool faultFree) {
    constexpr std::array<reg::Key, 4> kRoots{reg::kClassesRoot, reg::kCurrentUser,
                                             reg::kLocalMachine, reg::kUsers};
    enum Routine { kCheck, kSet, kRemove };
    constexpr std::array<const char*, 3> kNames{"IsAssociated", "SetAssociation",
                                                "RemoveAssociation"};
    TRegistry reg(store);
    const int rounds = 1 + input.ConsumeIntegralInRange<int>(0, 3);
    for (int round = 0; round < rounds; ++round) {
        reg.SetRootKey(kRoots[input.ConsumeIntegralInRange<std::size_t>(0, kRoots.size() - 1)]);
        const std::string extension = ConsumeExtensionText(input);
        const auto routine = static_cast<Routine>(input.ConsumeIntegralInRange<int>(0, 2));
        const FileType& type =
            kFileTypes[input.ConsumeIntegralInRange<std::size_t>(0, kFileTypes.size() - 1)];
        const std::string call = std::string(kNames[routine]) + "(\"" + extension + "\")";

        // What the model expects, taken before the call.
        const auto expectedCheck = model::IsAssociated(store, extension);
        const auto plan = model::PlanRemoval(store, extension);
        const auto dumpBefore = store.Dump();

        // Each routine's own fence: the check changes nothing; the set
        // writes the extension key and the type's ProgID; the removal
        // deletes the extension key and at most the table ProgID it names.
        ChangeFence fence;
        if (routine == kSet) {
            fence.AllowExtension(extension);
            fence.AllowTree(std::string(type.progId));
        } else if (routine == kRemove) {
            fence.AllowExtension(extension);
            if (model::IsTableProgId(plan.progIdKey)) {
                fence.AllowTree(plan.progIdKey);
            }
        }
        // Only lines outside this routine's own fence are compared, so the check may not change
        // any line at all.
        const auto before = fence.Outside(dumpBefore);

        std::optional<bool> result;
        try {
            switch (routine) {
            case kCheck:
                result = IsAssociated(reg, extension);
                break;
            case kSet:
                result = SetAssociation(reg, extension, std::string(type.progId),
                                        std::string(type.description), std::string(kVerbText),
                                        std::string(kOpenCommand), std::string(type.iconPath));
                break;
            case kRemove:
                result = RemoveAssociation(reg, extension);
                break;
            }
        } catch (const ERegistryException&) {
            // A registry error: the state checks below apply all the same.
        }
        if (Verbose()) {
            std::fprintf(stderr, "  %s -> %s\n", Printable(call).c_str(),
                         !result ? "registry error" : (*result ? "true" : "false"));
        }
        RequireCleanRegistryObject(reg, call);
        Require(store.OpenHandleCount() == 0, "a handle is left open after " + call);
        const auto dumpAfter = store.Dump();
        Require(fence.Outside(dumpAfter) == before, call + " changed keys outside its fence");

        if (faultFree) {
            switch (routine) {
            case kCheck:
                CheckAgainstModel(call, result, expectedCheck);
                break;
            case kSet:
                // The model expects the set to succeed exactly when the text yields an extension
                // key name.
                CheckAgainstModel(call, result, model::ExtensionKeyOf(extension).has_value());
                break;
            case kRemove:
                CheckAgainstModel(call, result,
                                  plan.raises ? std::nullopt : std::optional<bool>(plan.result));
                // Unlike the fence, this requires the exact set of deleted trees, removing neither
                // more nor less.
                Require(dumpAfter == model::WithoutTrees(dumpBefore, plan.removedTrees),
                        call + " did not delete exactly what the model deletes");
                break;
            }
        }
        // A successful set must leave five default values: the extension naming the ProgID, plus
        // the description, icon, verb text and command.
        if (faultFree && routine == kSet && result == true) {
            const std::string ext = *model::ExtensionKeyOf(extension);
            const std::string progId(type.progId);
            const std::array<std::pair<std::string, std::string_view>, 5> written{{
                {ext, type.progId},
                {progId, type.description},
                {progId + "\\DefaultIcon", type.iconPath},
                {progId + "\\shell\\open", kVerbText},
                {progId + "\\shell\\open\\command", kOpenCommand},
            }};
            for (const auto& [path, text] : written) {
                Require(store.GetString("HKCR\\" + path) == std::string(text),
                        call + " did not write the default value of " + path);
            }
        }
        // Whatever the faults: a ProgID that is not ours, or that another
        // extension key leads into, stays exactly as it was.
        if (routine == kRemove && plan.keepsProgIdTree) {
            Require(TreeLines(dumpAfter, plan.progIdKey) == TreeLines(dumpBefore, plan.progIdKey),
                    call + " changed the tree of " + plan.progIdKey +
                        ", which is not ours alone to delete");
        }
        if (faultFree && routine == kRemove && result == true) {
            Require(!store.KeyExists("HKCR\\" + plan.extensionKey),
                    call + " left the extension key");
        }
        // A read error here is tolerated, but the registry object must still come back clean.
        if (routine == kSet && result == true) {
            try {
                Require(IsAssociated(reg, extension), call + " succeeded, yet the extension "
                                                             "is not associated");
            } catch (const ERegistryException&) {
                // The store may refuse to hand the written values back.
            }
            RequireCleanRegistryObject(reg, "the check after " + call);
        }
        // After a successful removal, a raising check is itself a failure.
        if (routine == kRemove && result == true) {
            try {
                Require(!IsAssociated(reg, extension),
                        call + " succeeded, yet the extension is still associated");
            } catch (const ERegistryException&) {
                Fail(call + " succeeded, yet the extension key still holds a value");
            }
        }
    }
}

// The direct routine checks go last because they consume the rest of the input and change the
// store the earlier checks inspect.
void CheckAfterRun(FuzzedDataProvider& input, memory::MemoryRegistry& store,
                   const ChangeFence& fence, const std::vector<std::string>& before,
                   const std::vector<std::string>& args, const std::vector<AnsweredBox>& boxes,
                   int status, bool faultFree) {
    if (Verbose()) {
        std::fprintf(stderr, "exit status %d\n", status);
        PrintDump("registry after the run", store.Dump());
    }
    Require(store.OpenHandleCount() == 0, "a handle is left open after the run");
    Require(fence.Outside(store.Dump()) == fence.Outside(before),
            "the run changed keys outside the associations it may change");
    CheckCommandLineRun(args, boxes, status);
    CheckRoutinesDirectly(input, store, faultFree);
}

// Each line is passed through Printable, so non-ASCII key names print as \xNN escapes.
void PrintDump(const char* title, const std::vector<std::string>& dump) {
    std::fprintf(stderr, "%s (%zu lines)\n", title, dump.size());
    for (const auto& line : dump) {
        std::fprintf(stderr, "  %s\n", Printable(line).c_str());
    }
}

} // namespace tarvex::fuzz
