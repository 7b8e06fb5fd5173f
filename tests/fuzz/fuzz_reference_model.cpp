#include "fuzz_reference_model.h"

#include "fuzz_invariants.h"

#include <string_view>

namespace tarvex::fuzz::model {

namespace {

std::string Root(const std::string& path) {
    return "HKCR\\" + path;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool Exists(const memory::MemoryRegistry& store, const std::string& path) {
    return store.KeyExists(Root(path));
}

// The text between a known start and end, when the text has that shape.
std::optional<std::string> Between(const std::string& text, std::string_view start,
                                   std::string_view end) {
    if (text.size() < start.size() + end.size() || !text.starts_with(start) ||
        !text.ends_with(end)) {
        return std::nullopt;
    }
    return text.substr(start.size(), text.size() - start.size() - end.size());
}

} // namespace

std::optional<std::string> ExtensionKeyOf(const std::string& text) {
    const std::string key = (!text.empty() && text.front() == '.') ? text : "." + text;
    if (key.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::string> ProgIdKeyOf(const std::string& progId) {
    const std::string name =
        (!progId.empty() && progId.front() == '\\') ? progId.substr(1) : progId;
    // A zero byte ends a key path for advapi32: such a ProgID names no key.
    if (name.empty() || name.front() == '\\' || name.back() == '\\' ||
        name.find("\\\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> ReadDefault(const memory::MemoryRegistry& store,
                                       const std::string& path) {
    const auto value = store.GetValue(Root(path), "");
    if (!value || value->data.empty()) {
        return std::string(); // no value, or no data: an empty text
    }
    if (value->type != reg::kRegSz && value->type != reg::kRegExpandSz) {
        return std::nullopt;
    }
    std::string text(value->data.begin(), value->data.end());
    if (text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

std::optional<bool> IsAssociated(const memory::MemoryRegistry& store, const std::string& text) {
    const auto extension = ExtensionKeyOf(text);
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
    return !openCommand->empty();
}

bool NamedElsewhere(const memory::MemoryRegistry& store, const std::string& progIdKey,
                    const std::string& extensionKey) {
    for (const std::string& name : store.SubKeyNames("HKCR")) {
        if (name.empty() || name.front() != '.' || SameName(name, extensionKey)) {
            continue;
        }
        // A value that is no string names nothing.
        const auto named = ProgIdKeyOf(ReadDefault(store, name).value_or(""));
        if (named && SameName(*named, progIdKey)) {
            return true;
        }
    }
    return false;
}

RemovalPlan PlanRemoval(const memory::MemoryRegistry& store, const std::string& text) {
    RemovalPlan plan;
    const auto extension = ExtensionKeyOf(text);
    if (!extension || !Exists(store, *extension)) {
        return plan;
    }
    plan.extensionKey = *extension;
    const auto progId = ReadDefault(store, *extension);
    if (!progId) {
        plan.raises = true;
        return plan;
    }
    const auto progIdKey = ProgIdKeyOf(*progId);
    if (!progIdKey) {
        return plan;
    }
    plan.progIdKey = *progIdKey;
    if (!Exists(store, *progIdKey)) {
        // Only an extension key without subkeys goes.
        plan.result = store.SubKeyNames(Root(*extension)).empty();
        return plan;
    }
    plan.result = true;
    if (NamedElsewhere(store, *progIdKey, *extension)) {
        // Kept, unless it lies inside the extension key's own tree.
        const std::string inside = *extension + "\\";
        plan.keepsProgIdTree = !(progIdKey->size() > inside.size() &&
                                 SameName(progIdKey->substr(0, inside.size()), inside));
    } else {
        plan.deletesProgId = true;
    }
    return plan;
}

void CheckBoxTellsTheTruth(const memory::MemoryRegistry& store, const memory::ShownBox& box) {
    const std::string& t = box.text;
    const auto associated = [&](const std::string& extension) {
        const auto answer = IsAssociated(store, extension);
        Require(answer.has_value(), "a box about " + extension + ", whose check must raise");
        return *answer;
    };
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
        Require(!ExtensionKeyOf(*f), "the set of " + *f + " failed in a registry without faults");
    } else if (const auto u = Between(t, "Disassocciation of '", "' file type is succesful.")) {
        Require(!associated(*u), "the unset of " + *u + " reported success, yet it is associated");
    } else if (const auto g = Between(t, "Disassocciation of '", "' file type failed.")) {
        Fail("the unset of " + *g +
             " failed in a registry without faults, after its check "
             "found it associated");
    }
}

} // namespace tarvex::fuzz::model
