#include "assoc/association.h"

#include <vector>

namespace tarvex {

namespace {

// A key of the tree being deleted, held open while the keys below it go,
// with the names of its subkeys as listed when it was opened.
struct OpenLevel {
    reg::UniqueKey key;
    std::vector<std::string> subKeys;
    std::size_t next = 0; // the subkey to take next
};

OpenLevel Enter(TRegistry& reg, reg::UniqueKey key) {
    OpenLevel level{std::move(key), {}, 0};
    // A link key, opened as itself, leads into its target: it is deleted
    // itself and what it names is never listed.
    if (!reg.IsLinkKey(level.key.Get())) {
        reg.GetNativeKeyNames(level.key.Get(), level.subKeys);
    }
    return level;
}

} // namespace

// Each key is opened by its one name relative to its parent, which is still
// open, and deleted through its own handle: no path is walked from the root
// per key, so the cost stays flat in depth, and a name is used whole as the
// registry listed it (a zero character is part of it, so no name is cut
// short into its parent's). The keys held open are kept on a stack of the
// program's own rather than the call stack, so depth is no limit either.
void DeleteKeyTree(TRegistry& reg, const std::string& path) {
    const auto native = reg.Native(path);
    if (!native) {
        return;
    }
    reg::UniqueKey top = reg.OpenHeldKey(*native);
    if (!top) {
        return;
    }
    std::vector<OpenLevel> open;
    open.push_back(Enter(reg, std::move(top)));
    while (!open.empty()) {
        OpenLevel& level = open.back();
        if (level.next < level.subKeys.size()) {
            // A subkey that cannot be opened is skipped with its tree; the
            // keys above it then keep a subkey and stay.
            reg::UniqueKey subKey =
                reg.OpenHeldSubKey(level.key.Get(), level.subKeys[level.next++]);
            if (subKey) {
                open.push_back(Enter(reg, std::move(subKey)));
            }
            continue;
        }
        reg.DeleteHeldKey(level.key.Get());
        open.pop_back();
    }
}

} // namespace tarvex
