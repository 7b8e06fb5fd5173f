/*
 * Reads the association rules straight off the store, independently of the routines, and answers
 * what the check, set and removal must do or leave behind. IsAssociated and PlanRemoval follow the
 * same chain: ExtensionKeyOf names the key, ReadDefault reads its default value, ProgIdKeyOf turns
 * that text into a key path, and Exists tests each step. PlanRemoval also uses UsedElsewhere,
 * which scans every root extension key through NamedBy and LeadsInto. CarryOut and SetOn replay a
 * plan or a set on a twin store; InTree and WithoutTrees filter dumps; and CheckBoxTellsTheTruth
 * matches a box's text and checks it against IsAssociated. All paths handed in are below HKCR;
 * Root adds the prefix the store expects.
 */
#include "fuzz_reference_model.h"

#include "fuzz_invariants.h"

#include "platform/key_path.h"
#include "platform/memory/memory_text.h"

#include <string_view>

namespace tarvex::fuzz::model {

namespace {

std::string Root(const std::string& path) {
    return "HKCR\\" + path;
}

// Names compare as the registry compares them: by the upcase of each unit.
bool SameName(const std::string& a, const std::string& b) {
    return memory::UpcaseKeyName(a) == memory::UpcaseKeyName(b);
}

bool Exists(const memory::MemoryRegistry& store, const std::string& path) {
    return store.KeyExists(Root(path));
}

bool IsString(std::uint32_t type) {
    return type == reg::kRegSz || type == reg::kRegExpandSz;
}

// The text between a known start and end, when the text has that shape.
std::optional<std::string> Between(const std::string& text, std::string_view start,
                                   std::string_view end) {
    // The size test keeps start and end from overlapping: with start "ab", end "ba" and text
    // "aba", both affixes match, but 3 < 4 gives nullopt.
    if (text.size() < start.size() + end.size() || !text.starts_with(start) ||
        !text.ends_with(end)) {
        return std::nullopt;
    }
    return text.substr(start.size(), text.size() - start.size() - end.size());
}

} // namespace

std::optional<std::string> ExtensionKeyOf(const std::string& text) {
    // "qpi" becomes ".qpi", ".qpi" stays as it is, and an empty text becomes "."; any backslash
    // gives nullopt.
    const std::string key = (!text.empty() && text.front() == '.') ? text : "." + text;
    if (key.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    // Typed in code page 1252, which spells every byte; the store's own
    // spelling is UTF-8.
    return memory::Cp1252ToUtf8(key);
}

std::optional<std::string> ProgIdKeyOf(const std::string& progId) {
    // advapi32 reads a path up to its first zero and skips empty names.
    std::string path;
    // Only the text before the first zero counts: "A\0B" reads as "A". The remaining names are
    // joined with single separators.
    for (const std::string& name : reg::KeyPathNames(progId.substr(0, progId.find('\0')))) {
        path += (path.empty() ? "" : "\\") + name;
    }
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> ReadDefault(const memory::MemoryRegistry& store,
                                       const std::string& path) {
    const auto value = store.GetValue(Root(path), "");
    if (!value || value->data.empty()) {
        // An empty text names no key, since ProgIdKeyOf turns "" into nullopt.
        return std::string(); // no value, or no data: an empty text
    }
    // String data reads as text, while data of any other type makes the read raise.
    if (!IsString(value->type)) {
        return std::nullopt;
    }
    // Every UTF-16 unit has its WTF-8 spelling, an unpaired surrogate too:
    // whatever the registry holds is read.
    std::string text(value->data.begin(), value->data.end());
    // Only one terminating zero is dropped. Data "A\0\0" reads as "A\0", and ProgIdKeyOf then cuts
    // it to "A". The text cannot be empty here because data was not empty.
    if (text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

std::optional<bool> IsAssociated(const memory::MemoryRegistry& store, const std::string& text) {
    const auto extension = ExtensionKeyOf(text);
    // A text with a backslash, or a missing extension key, answers false without reading any
    // value.
    if (!extension || !Exists(store, *extension)) {
        return false;
    }
    const auto progId = ReadDefault(store, *extension);
    if (!progId) {
        return std::nullopt;
    }
    const auto progIdKey = ProgIdKeyOf(*progId);
    if (!progIdKey || !Exists(store, *progIdKey)) {
        return false;
    }
    const std::string command = *progIdKey + "\\shell\\open\\command";
    if (!Exists(store, command)) {
        return false;
    }
    const auto openCommand = ReadDefault(store, command);
    if (!openCommand) {
        return std::nullopt;
    }
    // Associated only when the open command's default value is a non-empty string; a command of
    // another type raises instead (nullopt above).
    return !openCommand->empty();
}

bool IsTableProgId(const std::string& progIdKey) {
    for (const FileType& type : kFileTypes) {
        // The whole path is compared, with case folded: "quorvenproject" counts as a table ProgID,
        // "QuorvenProject\shell" does not.
        if (SameName(progIdKey, std::string(type.progId))) {
            return true;
        }
    }
    return false;
}

KeyNamed NamedBy(const memory::MemoryRegistry& store, const std::string& extensionKey) {
    const auto value = store.GetValue(Root(extensionKey), "");
    // No value, or a number or other data: no key name at all.
    if (!value || !IsString(value->type)) {
        return {};
    }
    // The terminating zero is left in, since ProgIdKeyOf stops at the first zero anyway.
    const std::string text(value->data.begin(), value->data.end());
    const auto path = ProgIdKeyOf(text);
    if (!path) {
        return {};
    }
    // The first name is the root key whose tree the path leads into.
    return {KeyNamed::Kind::Tree, memory::UpcaseKeyName(path->substr(0, path->find('\\')))};
}

bool IsExtensionKeyName(const std::string& name) {
    return !name.empty() && name.front() == '.' && name.find('\0') == std::string::npos;
}

bool LeadsInto(const memory::MemoryRegistry& store, const std::string& extensionKey,
               const std::string& progIdKey) {
    const KeyNamed named = NamedBy(store, extensionKey);
    return named.kind == KeyNamed::Kind::Tree &&
           named.top == memory::UpcaseKeyName(progIdKey.substr(0, progIdKey.find('\\')));
}

bool UsedElsewhere(const memory::MemoryRegistry& store, const std::string& progIdKey,
                   const std::string& extensionKey) {
    // Only root subkeys are scanned, and the extension key being removed is skipped by name.
    for (const std::string& name : store.SubKeyNames("HKCR")) {
        if (IsExtensionKeyName(name) && !SameName(name, extensionKey) &&
            LeadsInto(store, name, progIdKey)) {
            return true;
        }
    }
    return false;
}

RemovalPlan PlanRemoval(const memory::MemoryRegistry& store, const std::string& text) {
    RemovalPlan plan;
    const auto extension = ExtensionKeyOf(text);
    // A missing extension key plans nothing: result false, nothing removed.
    if (!extension || !Exists(store, *extension)) {
        return plan;
    }
    plan.extensionKey = *extension;
    const auto progId = ReadDefault(store, *extension);
    if (!progId) {
        // A removal that raises removes no tree in the plan.
        plan.raises = true;
        return plan;
    }
    const auto progIdKey = ProgIdKeyOf(*progId);
    if (!progIdKey) {
        // A ProgID text that names no key leaves result false and removedTrees empty, with
        // extensionKey recorded.
        return plan;
    }
    plan.progIdKey = *progIdKey;
    if (!Exists(store, *progIdKey)) {
        // Only an extension key without subkeys goes.
        plan.result = store.SubKeyNames(Root(*extension)).empty();
        if (plan.result) {
            plan.removedTrees.push_back(*extension);
        }
        return plan;
    }
    plan.result = true;
    plan.removedTrees.push_back(*extension);
    // Only one of the table's ProgIDs goes, and only when no other
    // extension key leads into it.
    if (IsTableProgId(*progIdKey) && !UsedElsewhere(store, *progIdKey, *extension)) {
        plan.removedTrees.push_back(*progIdKey);
        return plan;
    }
    // Any other ProgID stays whole, unless it lies in the extension key's
    // own tree, which goes.
    plan.keepsProgIdTree = !InTree(Root(*progIdKey), *extension);
    return plan;
}

void CarryOut(memory::MemoryRegistry& twin, const RemovalPlan& plan) {
    // Trees go in plan order: the extension key, then the table ProgID if the plan names one.
    for (const std::string& tree : plan.removedTrees) {
        twin.RemoveKeyTree(Root(tree));
    }
}

void SetOn(memory::MemoryRegistry& twin, const std::string& text, const FileType& type) {
    const auto extension = ExtensionKeyOf(text);
    if (!extension) {
        return;
    }
    const std::string progId(type.progId);
    twin.PutString(Root(*extension), "", progId);
    twin.PutString(Root(progId), "", std::string(type.description));
    twin.PutString(Root(progId + "\\DefaultIcon"), "", std::string(type.iconPath));
    twin.PutString(Root(progId + "\\shell\\open"), "", std::string(kVerbText));
    twin.PutString(Root(progId + "\\shell\\open\\command"), "", std::string(kOpenCommand));
}

bool InTree(const std::string& line, const std::string& path) {
    // Folding works unit by unit, so a folded line begins with the folded
    // tree exactly when the line lies in that tree.
    const std::string tree = memory::FoldCase(Root(path));
    const std::string folded = memory::FoldCase(line);
    return folded.starts_with(tree) &&
           (folded.size() == tree.size() || folded[tree.size()] == '\\');
}

std::vector<std::string> WithoutTrees(const std::vector<std::string>& dump,
                                      const std::vector<std::string>& trees) {
    std::vector<std::string> kept;
    for (const std::string& line : dump) {
        bool inside = false;
        for (const std::string& tree : trees) {
            // A line is kept only when it lies in none of the trees.
            inside = inside || InTree(line, tree);
        }
        if (!inside) {
            kept.push_back(line);
        }
    }
    return kept;
}

void CheckBoxTellsTheTruth(const memory::MemoryRegistry& store, const memory::ShownBox& box) {
    const std::string& t = box.text;
    // A box that states an answer for an extension whose check would raise counts as a violation.
    const auto associated = [&](const std::string& extension) {
        const auto answer = IsAssociated(store, extension);
        Require(answer.has_value(), "a box about " + extension + ", whose check must raise");
        return *answer;
    };
    // A text that matches none of these shapes is not checked.
    if (const auto ext = Between(t, "Extension '", "' is REGISTERED with Quorven IDE.")) {
        Require(associated(*ext), "\"REGISTERED\" shown for " + *ext + ", which is not");
    } else if (const auto e = Between(t, "Extension '", "' is NOT registered with Quorven IDE.")) {
        Require(!associated(*e), "\"NOT registered\" shown for " + *e + ", which is");
    } else if (const auto n =
                   Between(t, "Extension '",
                           "' is NOT registered with Quorven IDE.\rNothing to delete...")) {
        Require(!associated(*n), "\"Nothing to delete\" shown for " + *n + ", which is registered");
    } else if (const auto s = Between(t, "Assocciation of '", "' file type is succesful.")) {
        Require(associated(*s), "the set of " + *s + " reported success, yet it is not associated");
    } else if (const auto f = Between(t, "Assocciation of '", "' file type failed.")) {
        // A set may fail only for a text that names no extension key.
        Require(!ExtensionKeyOf(*f), "the set of " + *f + " failed in a registry without faults");
    } else if (const auto u = Between(t, "Disassocciation of '", "' file type is succesful.")) {
        Require(!associated(*u), "the unset of " + *u + " reported success, yet it is associated");
    } else if (const auto g = Between(t, "Disassocciation of '", "' file type failed.")) {
        // In a registry without faults, any failed unset counts as a violation.
        Fail("the unset of " + *g +
             " failed in a registry without faults, after its check "
             "found it associated");
    }
}

} // namespace tarvex::fuzz::model
