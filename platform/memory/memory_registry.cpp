// The store follows what advapi32 does, as the conformance suite measures it
// under Wine: names compared by the registry's case table (UTF-16 unit by
// unit), subkeys listed by name with case folded (not in creation order), a
// path with a leading "\" refused with ERROR_BAD_PATHNAME, empty names between
// separators skipped, an empty path opening the key anew (a predefined key
// comes back as itself), a handle's rights checked for value reads and writes
// and enumeration but not for creating, opening or deleting keys below it, and
// link keys followed at every name of a path but a last one opened as itself.
// Names and string data are WTF-8 (a lone surrogate is carried exactly).
#include "platform/memory/memory_registry.h"

#include "platform/key_path.h"
#include "platform/memory/memory_text.h"
#include "platform/wtf8.h"

#include <algorithm>
#include <array>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace tarvex::memory {

namespace {

// advapi32 takes value names as C strings: a name ends at its first zero
// byte.
std::string CString(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

using reg::Key;

// advapi32 answers a value write with a null data pointer and a non-zero
// size with ERROR_NOACCESS (winerror.h).
constexpr long kErrorNoAccess = 998;

// advapi32 takes key names one character longer than the documented limit
// and refuses anything longer with ERROR_INVALID_PARAMETER (counted in
// UTF-16 characters).
constexpr std::size_t kLongestAcceptedName = reg::kMaxKeyNameLength + 1;

// How many links one path may pass through before the open gives up.
constexpr int kMostLinksFollowed = 32;

// Generic rights and MAXIMUM_ALLOWED, as a caller may pass them in an access mask.
constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kGenericWrite = 0x40000000u;
constexpr std::uint32_t kGenericExecute = 0x20000000u;
constexpr std::uint32_t kGenericAll = 0x10000000u;
constexpr std::uint32_t kMaximumAllowed = 0x02000000u;

// The specific key rights an access mask grants.
std::uint32_t GrantedRights(std::uint32_t access) {
    std::uint32_t rights = access & 0x00FFFFFFu;
    if ((access & (kGenericRead | kGenericExecute)) != 0) {
        rights |= reg::kKeyRead;
    }
    if ((access & kGenericWrite) != 0) {
        rights |= reg::kKeyWrite;
    }
    if ((access & (kGenericAll | kMaximumAllowed)) != 0) {
        rights |= reg::kKeyAllAccess;
    }
    return rights;
}

// Key and value names compare with each UTF-16 unit folded by the
// registry's case table: names are equal when their upcases are.
std::string Folded(std::string_view text) {
    return FoldCase(text);
}

bool IsStringType(std::uint32_t type) {
    return type == reg::kRegSz || type == reg::kRegExpandSz || type == reg::kRegMultiSz ||
           type == reg::kRegLink;
}

struct NamedValue {
    std::string name; // as first stored
    RegValue value;
};

struct Node : std::enable_shared_from_this<Node> {
    std::string name;       // as created
    std::u16string key;     // name's UTF-16 units with case folded (FoldedUnits)
    std::string path;       // full test path, "HKCR\.qpi\shell"
    std::string foldedPath; // the same with case folded, for fault lookup
    Node* parent = nullptr; // valid while the key is not deleted
    Key root = 0;           // the predefined key whose tree holds it
    bool deleted = false;
    bool link = false; // a link key, naming its target by SymbolicLinkValue
    // Sorted by key, unit by unit: the order the registry enumerates
    // subkeys in (by UTF-16 unit, so a character past U+FFFF, a surrogate
    // pair, comes before U+E000).
    std::vector<std::shared_ptr<Node>> children;
    std::map<std::string, NamedValue> values; // by folded name

    auto LowerBound(std::u16string_view childKey) const {
        return std::lower_bound(children.begin(), children.end(), childKey,
                                [](const std::shared_ptr<Node>& child, std::u16string_view k) {
                                    return child->key < k;
                                });
    }

    Node* Child(std::string_view childName) const {
        const std::u16string childKey = FoldedUnits(childName);
        const auto at = LowerBound(childKey);
        return at != children.end() && (*at)->key == childKey ? at->get() : nullptr;
    }

    Node* AddChild(std::string_view childName) {
        auto child = std::make_shared<Node>();
        child->name = std::string(childName);
        child->key = FoldedUnits(childName);
        child->path = path + "\\" + child->name;
        child->foldedPath = foldedPath + "\\" + Folded(childName);
        child->parent = this;
        child->root = root;
        const auto at = LowerBound(child->key);
        return children.insert(at, std::move(child))->get();
    }

    // Takes the key out of its parent's list; the caller holds it from then on.
    std::shared_ptr<Node> Detach() {
        std::shared_ptr<Node> self = shared_from_this();
        parent->children.erase(parent->LowerBound(key));
        parent = nullptr;
        return self;
    }
};

// Marks a key and everything below it deleted, so that handles still open
// on them answer ERROR_KEY_DELETED.
void MarkDeleted(Node& node) {
    for (const auto& child : node.children) {
        MarkDeleted(*child);
    }
    node.children.clear();
    node.values.clear();
    node.deleted = true;
    node.parent = nullptr;
}

struct RootName {
    Key key;
    const char* shortName;
    const char* longName;
    const char* ntPath; // the root's NT path, as a link's target names it
};

// The current user's tree is \REGISTRY\User\<SID>; the SID is the one an
// English Wine prefix gives its user. HKEY_CLASSES_ROOT stands for
// \REGISTRY\Machine\Software\Classes. Longer NT paths come first, as a link
// target is matched against them in this order.
constexpr std::array<RootName, 4> kRoots{{
    {reg::kClassesRoot, "HKCR", "HKEY_CLASSES_ROOT", "\\REGISTRY\\Machine\\Software\\Classes"},
    {reg::kCurrentUser, "HKCU", "HKEY_CURRENT_USER", "\\REGISTRY\\User\\S-1-5-21-0-0-0-1000"},
    {reg::kLocalMachine, "HKLM", "HKEY_LOCAL_MACHINE", "\\REGISTRY\\Machine"},
    {reg::kUsers, "HKU", "HKEY_USERS", "\\REGISTRY\\User"},
}};

std::string Hex(const std::vector<std::uint8_t>& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(data.size() * 2);
    for (const std::uint8_t byte : data) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

void DumpInto(const Node& node, std::vector<std::string>& lines, bool withKeyLine) {
    if (withKeyLine) {
        lines.push_back(node.path);
    }
    for (const auto& [folded, value] : node.values) {
        lines.push_back(node.path + "\\[" + value.name + "] = " + std::to_string(value.value.type) +
                        ":" + Hex(value.value.data));
    }
    for (const auto& child : node.children) {
        DumpInto(*child, lines, true);
    }
}

} // namespace

struct MemoryRegistry::Impl {
    struct Handle {
        std::shared_ptr<Node> node;
        std::uint32_t rights;
    };

    // What a key argument of a call refers to.
    struct Resolved {
        Node* node = nullptr;
        std::uint32_t rights = 0;
        bool predefined = false;
    };

    std::array<std::shared_ptr<Node>, kRoots.size()> roots;
    std::unordered_map<Key, Handle> handles;
    Key nextHandle = 1;

    // What the fault injection refuses at a key.
    struct KeyFaults {
        std::uint32_t deniedRights = 0; // DenyAccess
        bool refuseCreate = false;
        bool failValueWrites = false;
        bool failValueReads = false;
        bool refuseDelete = false;
        bool failKeyInfo = false;
    };
    std::map<std::string, KeyFaults> faults; // by folded test path

    FaultHook hook;
    std::vector<RegCall> calls;

    Impl() {
        for (std::size_t i = 0; i < kRoots.size(); ++i) {
            roots[i] = std::make_shared<Node>();
            roots[i]->name = kRoots[i].shortName;
            roots[i]->key = FoldedUnits(roots[i]->name);
            roots[i]->path = roots[i]->name;
            roots[i]->foldedPath = Folded(roots[i]->name);
            roots[i]->root = kRoots[i].key;
        }
    }

    Resolved Resolve(Key key) const {
        for (std::size_t i = 0; i < kRoots.size(); ++i) {
            if (kRoots[i].key == key) {
                return {roots[i].get(), reg::kKeyAllAccess, true};
            }
        }
        const auto at = handles.find(key);
        if (at == handles.end()) {
            return {};
        }
        return {at->second.node.get(), at->second.rights, false};
    }

    // The common checks of a call on a key: a known handle, the rights the
    // call needs, and a key that still exists.
    static long Check(const Resolved& key, std::uint32_t needed) {
        if (key.node == nullptr) {
            return reg::kErrorInvalidHandle;
        }
        if ((key.rights & needed) != needed) {
            return reg::kErrorAccessDenied;
        }
        if (key.node->deleted) {
            return reg::kErrorKeyDeleted;
        }
        return reg::kErrorSuccess;
    }

    // A path handed to Open/Create/DeleteKey: text with no UTF-16 spelling
    // (no WTF-8) is refused, a leading "\" is refused, empty names between
    // separators are skipped, over-long names are refused.
    static long ParseApiPath(const std::string& subKey, std::vector<std::string>* names) {
        if (!IsWtf8(subKey)) {
            return reg::kErrorNoUnicodeTranslation;
        }
        if (!subKey.empty() && subKey.front() == '\\') {
            return reg::kErrorBadPathname;
        }
        *names = reg::KeyPathNames(subKey);
        for (const std::string& name : *names) {
            if (Utf16Length(name) > kLongestAcceptedName) {
                return reg::kErrorInvalidParameter;
            }
        }
        return reg::kErrorSuccess;
    }

    // The NT path of a key, as a link's target names it.
    static std::string NtPathOf(const Node& node) {
        for (const RootName& root : kRoots) {
            if (root.key == node.root) {
                return root.ntPath + node.path.substr(node.path.find('\\') == std::string::npos
                                                          ? node.path.size()
                                                          : node.path.find('\\'));
            }
        }
        return node.path;
    }

    // The key a link points at, as a root and the names below it; false when
    // the link names no key this store holds (no SymbolicLinkValue of type
    // REG_LINK, or an NT path outside the roots).
    bool LinkTarget(const Node& link, Node** root, std::vector<std::string>* names) const {
        const auto at = link.values.find(Folded(reg::kSymbolicLinkValue));
        if (at == link.values.end() || at->second.value.type != reg::kRegLink) {
            return false;
        }
        const std::string target(at->second.value.data.begin(), at->second.value.data.end());
        const std::string folded = Folded(target);
        for (std::size_t i = 0; i < kRoots.size(); ++i) {
            const std::string prefix = Folded(kRoots[i].ntPath);
            if (folded.compare(0, prefix.size(), prefix) != 0 ||
                (folded.size() > prefix.size() && folded[prefix.size()] != '\\')) {
                continue;
            }
            *root = roots[i].get();
            *names = reg::KeyPathNames(std::string_view(target).substr(prefix.size()));
            return true;
        }
        return false;
    }

    // Where a path leads from a key: the deepest key reached and the names
    // below it that do not exist. Links are followed at every name, and at
    // the last one too unless openLink; a path from a link key itself
    // starts at its target.
    struct Reached {
        long status = reg::kErrorSuccess;
        Node* node = nullptr;
        std::vector<std::string> missing;
    };
    Reached Follow(Node* start, const std::vector<std::string>& names, bool openLink) const {
        Reached reached{reg::kErrorSuccess, start, {}};
        std::deque<std::string> pending(names.begin(), names.end());
        std::size_t targetNames = 0; // at the front of pending, from link targets
        int linksFollowed = 0;
        auto follow = [&](Node* link) {
            Node* root = nullptr;
            std::vector<std::string> target;
            if (++linksFollowed > kMostLinksFollowed || !LinkTarget(*link, &root, &target)) {
                reached.status = reg::kErrorFileNotFound;
                return;
            }
            reached.node = root;
            pending.insert(pending.begin(), target.begin(), target.end());
            targetNames += target.size();
        };
        if (start->link && !pending.empty()) {
            follow(start);
        }
        while (reached.status == reg::kErrorSuccess && !pending.empty()) {
            Node* child = reached.node->Child(pending.front());
            if (child == nullptr) {
                reached.missing.assign(pending.begin(), pending.end());
                break;
            }
            pending.pop_front();
            const bool named = targetNames == 0; // a name of the path itself
            targetNames -= named ? 0 : 1;
            if (child->link && !(openLink && named && pending.empty())) {
                follow(child);
            } else {
                reached.node = child;
            }
        }
        return reached;
    }

    // Follows names from node as far as keys exist; returns how many were found.
    static std::size_t Walk(Node*& node, const std::vector<std::string>& names) {
        std::size_t found = 0;
        while (found < names.size()) {
            Node* child = node->Child(names[found]);
            if (child == nullptr) {
                break;
            }
            node = child;
            ++found;
        }
        return found;
    }

    // The start shared by the calls that name a key by path (Open, Create,
    // DeleteKey): the call recorded and offered to the hook, the parent
    // handle checked and the path split into names. Names are counted, zero
    // characters included; the native calls that take such names count from
    // an open key, never from a predefined one.
    struct Target {
        Resolved base;
        std::vector<std::string> names;
    };
    long BeginPathCall(RegOp op, Key parent, const std::string& subKey, Target* target) {
        if (const long fault = Enter(op, PathFor(parent, subKey))) {
            return fault;
        }
        target->base = Resolve(parent);
        if (const long status = Check(target->base, 0)) {
            return status;
        }
        if (const long status = ParseApiPath(subKey, &target->names)) {
            return status;
        }
        if (target->base.predefined && !target->names.empty() &&
            target->names.front().find('\0') != std::string::npos) {
            return reg::kErrorInvalidParameter;
        }
        return reg::kErrorSuccess;
    }
    // The same for a call that hands out a key (Open, Create): it needs a
    // place to put it.
    long BeginOpeningCall(RegOp op, Key parent, const std::string& subKeyText, const Key* result,
                          Target* target) {
        if (const long status = BeginPathCall(op, parent, subKeyText, target)) {
            return status;
        }
        return result == nullptr ? reg::kErrorInvalidParameter : reg::kErrorSuccess;
    }

    // The key a call's path names, which must exist; a link at its last
    // name is taken as itself when openLink.
    long Existing(const Target& target, bool openLink, Node** node) const {
        const Reached reached = Follow(target.base.node, target.names, openLink);
        if (reached.status != reg::kErrorSuccess) {
            return reached.status;
        }
        if (!reached.missing.empty()) {
            return reg::kErrorFileNotFound;
        }
        *node = reached.node;
        return reg::kErrorSuccess;
    }

    // The start shared by the calls on an open key (QueryValue, SetValue,
    // QueryInfoKey, EnumKey): the call recorded and offered to the hook,
    // the handle checked for the rights the call needs and for a key that
    // still exists, and the value name, if any, checked for a UTF-16
    // spelling.
    long BeginKeyCall(RegOp op, Key key, const std::string& valueName, std::uint32_t needed,
                      Resolved* resolved) {
        if (const long fault = Enter(op, PathOf(key), valueName)) {
            return fault;
        }
        *resolved = Resolve(key);
        if (const long status = Check(*resolved, needed)) {
            return status;
        }
        return IsWtf8(valueName) ? reg::kErrorSuccess : reg::kErrorNoUnicodeTranslation;
    }

    // The faults injected at a key; none for a key without any.
    const KeyFaults& FaultsAt(const std::string& foldedPath) const {
        static const KeyFaults kNone;
        const auto at = faults.find(foldedPath);
        return at != faults.end() ? at->second : kNone;
    }

    // The test path of the key a call names: stored names for keys that
    // exist, the caller's names for the rest.
    std::string PathFor(Key parent, const std::string& subKey) const {
        const Resolved base = Resolve(parent);
        if (base.node == nullptr) {
            return subKey;
        }
        if (!subKey.empty() && subKey.front() == '\\') {
            return base.node->path + subKey;
        }
        const auto names = reg::KeyPathNames(subKey);
        Node* node = base.node;
        const std::size_t found = base.node->deleted ? 0 : Walk(node, names);
        std::string path = node->path;
        for (std::size_t i = found; i < names.size(); ++i) {
            path += "\\";
            path += names[i];
        }
        return path;
    }

    std::string PathOf(Key key) const {
        const Resolved resolved = Resolve(key);
        return resolved.node != nullptr ? resolved.node->path : std::string();
    }

    // Records the call and asks the fault hook about it.
    long Enter(RegOp op, std::string path, const std::string& valueName = {}) {
        calls.push_back(RegCall{op, std::move(path), valueName});
        return hook ? hook(calls.back()) : reg::kErrorSuccess;
    }

    // Whether DenyAccess refuses opening the key at foldedPath with access.
    bool Denied(const std::string& foldedPath, std::uint32_t access) const {
        const std::uint32_t denied = FaultsAt(foldedPath).deniedRights;
        return (denied & GrantedRights(access)) != 0 ||
               (denied & reg::kKeyAllAccess) == reg::kKeyAllAccess;
    }

    Key NewHandle(Node* node, std::uint32_t access) {
        const Key key = nextHandle++;
        handles.emplace(key, Handle{node->shared_from_this(), GrantedRights(access)});
        return key;
    }

    // Test paths: a root's short or long name, then key names.
    struct TestPath {
        Node* root;
        std::vector<std::string> names;
    };

    TestPath ParseTestPath(const std::string& path) const {
        auto names = reg::KeyPathNames(path);
        if (!names.empty() && IsWtf8(path)) {
            const std::string rootName = Folded(names.front());
            for (std::size_t i = 0; i < kRoots.size(); ++i) {
                if (rootName == Folded(kRoots[i].shortName) ||
                    rootName == Folded(kRoots[i].longName)) {
                    names.erase(names.begin());
                    return {roots[i].get(), std::move(names)};
                }
            }
        }
        throw std::invalid_argument("not a registry test path: \"" + path + "\"");
    }

    std::string FoldedTestPath(const std::string& path) const {
        const TestPath parsed = ParseTestPath(path);
        std::string folded = parsed.root->foldedPath;
        for (const std::string& name : parsed.names) {
            folded += '\\';
            folded += Folded(name);
        }
        return folded;
    }

    Node* FindKey(const std::string& path) const {
        const TestPath parsed = ParseTestPath(path);
        Node* node = parsed.root;
        return Walk(node, parsed.names) == parsed.names.size() ? node : nullptr;
    }

    Node* MakeKey(const std::string& path) {
        const TestPath parsed = ParseTestPath(path);
        Node* node = parsed.root;
        for (std::size_t i = Walk(node, parsed.names); i < parsed.names.size(); ++i) {
            node = node->AddChild(parsed.names[i]);
        }
        return node;
    }
};

MemoryRegistry::MemoryRegistry() : impl_(std::make_unique<Impl>()) {}

MemoryRegistry::~MemoryRegistry() = default;

long MemoryRegistry::OpenKey(reg::Key parent, const std::string& subKeyText, std::uint32_t options,
                             std::uint32_t access, reg::Key* result) {
    Impl::Target target;
    if (const long status =
            impl_->BeginOpeningCall(RegOp::Open, parent, subKeyText, result, &target)) {
        return status;
    }
    Node* node = nullptr;
    if (const long status =
            impl_->Existing(target, (options & reg::kRegOptionOpenLink) != 0, &node)) {
        return status;
    }
    if (impl_->Denied(node->foldedPath, access)) {
        return reg::kErrorAccessDenied;
    }
    // advapi32 hands back a predefined key itself when asked to open it anew.
    *result =
        target.names.empty() && target.base.predefined ? parent : impl_->NewHandle(node, access);
    return reg::kErrorSuccess;
}

long MemoryRegistry::CreateKey(reg::Key parent, const std::string& subKeyText,
                               std::uint32_t options, std::uint32_t access, reg::Key* result) {
    // The handle's own rights do not limit what may be created below it.
    Impl::Target target;
    if (const long status =
            impl_->BeginOpeningCall(RegOp::Create, parent, subKeyText, result, &target)) {
        return status;
    }
    const bool makeLink = (options & reg::kRegOptionCreateLink) != 0;
    const bool openLink = makeLink || (options & reg::kRegOptionOpenLink) != 0;
    const Impl::Reached reached = impl_->Follow(target.base.node, target.names, openLink);
    if (reached.status != reg::kErrorSuccess) {
        return reached.status;
    }
    Node* node = reached.node;
    if (makeLink && reached.missing.empty()) {
        return reg::kErrorAlreadyExists; // a link is made new or not at all
    }
    // Every refusal is checked before the first key is made, so a refused
    // call leaves the tree as it was.
    std::string foldedPath = node->foldedPath;
    for (const std::string& name : reached.missing) {
        foldedPath += '\\';
        foldedPath += Folded(name);
        if (impl_->FaultsAt(foldedPath).refuseCreate) {
            return reg::kErrorAccessDenied;
        }
    }
    if (impl_->Denied(foldedPath, access)) {
        return reg::kErrorAccessDenied;
    }
    for (const std::string& name : reached.missing) {
        node = node->AddChild(name);
    }
    node->link = node->link || makeLink;
    *result = impl_->NewHandle(node, access);
    return reg::kErrorSuccess;
}

long MemoryRegistry::QueryValue(reg::Key key, const std::string& nameText, std::uint32_t* type,
                                std::uint8_t* data, std::uint32_t* size) {
    const std::string name = CString(nameText);
    Impl::Resolved resolved;
    if (const long status =
            impl_->BeginKeyCall(RegOp::QueryValue, key, name, reg::kKeyQueryValue, &resolved)) {
        return status;
    }
    if (data != nullptr && size == nullptr) {
        return reg::kErrorInvalidParameter;
    }
    const auto at = resolved.node->values.find(Folded(name));
    if (at == resolved.node->values.end()) {
        return reg::kErrorFileNotFound;
    }
    const RegValue& value = at->second.value;
    const auto length = static_cast<std::uint32_t>(value.data.size());
    if (data != nullptr && impl_->FaultsAt(resolved.node->foldedPath).failValueReads) {
        return reg::kErrorAccessDenied;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    if (data == nullptr) {
        if (size != nullptr) {
            *size = length;
        }
        return reg::kErrorSuccess;
    }
    if (*size < length) {
        *size = length;
        return reg::kErrorMoreData;
    }
    std::copy(value.data.begin(), value.data.end(), data);
    // advapi32 ends string data without its zero with one when the buffer
    // has room for it; the size it reports stays that of the data.
    if (IsStringType(value.type) && length > 0 && value.data.back() != 0 && *size > length) {
        data[length] = 0;
    }
    *size = length;
    return reg::kErrorSuccess;
}

long MemoryRegistry::SetValue(reg::Key key, const std::string& nameText, std::uint32_t type,
                              const std::uint8_t* data, std::uint32_t size) {
    const std::string name = CString(nameText);
    Impl::Resolved resolved;
    if (const long status =
            impl_->BeginKeyCall(RegOp::SetValue, key, name, reg::kKeySetValue, &resolved)) {
        return status;
    }
    if (impl_->FaultsAt(resolved.node->foldedPath).failValueWrites) {
        return reg::kErrorAccessDenied;
    }
    // A link key holds its target and nothing else.
    if (resolved.node->link &&
        (Folded(name) != Folded(reg::kSymbolicLinkValue) || type != reg::kRegLink)) {
        return reg::kErrorAccessDenied;
    }
    if (data == nullptr && size > 0) {
        return kErrorNoAccess;
    }
    if (IsStringType(type) && !IsWtf8({reinterpret_cast<const char*>(data), size})) {
        return reg::kErrorNoUnicodeTranslation;
    }
    NamedValue& stored = resolved.node->values[Folded(name)];
    if (stored.name.empty()) {
        stored.name = name;
    }
    stored.value.type = type;
    stored.value.data.assign(data, data + size);
    return reg::kErrorSuccess;
}

long MemoryRegistry::QueryInfoKey(reg::Key key, std::uint32_t* subKeys,
                                  std::uint32_t* maxSubKeyLen) {
    // advapi32 gives key information on a handle opened with any rights.
    Impl::Resolved resolved;
    if (const long status = impl_->BeginKeyCall(RegOp::QueryInfo, key, {}, 0, &resolved)) {
        return status;
    }
    if (impl_->FaultsAt(resolved.node->foldedPath).failKeyInfo) {
        return reg::kErrorAccessDenied;
    }
    const auto& children = resolved.node->children;
    if (subKeys != nullptr) {
        *subKeys = static_cast<std::uint32_t>(children.size());
    }
    if (maxSubKeyLen != nullptr) {
        std::size_t longest = 0;
        for (const auto& child : children) {
            longest = std::max(longest, Utf16Length(child->name));
        }
        *maxSubKeyLen = static_cast<std::uint32_t>(longest);
    }
    return reg::kErrorSuccess;
}

long MemoryRegistry::EnumKey(reg::Key key, std::uint32_t index, std::string* name) {
    Impl::Resolved resolved;
    if (const long status =
            impl_->BeginKeyCall(RegOp::EnumKey, key, {}, reg::kKeyEnumerateSubKeys, &resolved)) {
        return status;
    }
    if (name == nullptr) {
        return reg::kErrorInvalidParameter;
    }
    const auto& children = resolved.node->children;
    if (index >= children.size()) {
        return reg::kErrorNoMoreItems;
    }
    const Node& child = *children[index];
    *name = child.name; // whole, whatever its length or its units
    return reg::kErrorSuccess;
}

long MemoryRegistry::DeleteKey(reg::Key parent, const std::string& subKeyText) {
    Impl::Target target;
    if (const long status = impl_->BeginPathCall(RegOp::DeleteKey, parent, subKeyText, &target)) {
        // The key of a handle is deleted through that handle (NtDeleteKey),
        // which answers a key deleted already with success.
        const bool goneAlready = status == reg::kErrorKeyDeleted && subKeyText.empty();
        return goneAlready ? reg::kErrorSuccess : status;
    }
    // The last name is taken as itself: a link key goes, its target stays.
    Node* node = nullptr;
    if (const long status = impl_->Existing(target, true, &node)) {
        return status;
    }
    // A root cannot go; a key goes only when it may be opened for deletion
    // and has no subkeys left.
    if (node->parent == nullptr || impl_->Denied(node->foldedPath, reg::kDelete) ||
        impl_->FaultsAt(node->foldedPath).refuseDelete || !node->children.empty()) {
        return reg::kErrorAccessDenied;
    }
    MarkDeleted(*node->Detach());
    return reg::kErrorSuccess;
}

long MemoryRegistry::CloseKey(reg::Key key) {
    if (const long fault = impl_->Enter(RegOp::Close, impl_->PathOf(key))) {
        return fault;
    }
    if (reg::IsPredefinedKey(key)) {
        return reg::kErrorSuccess;
    }
    return impl_->handles.erase(key) == 1 ? reg::kErrorSuccess : reg::kErrorInvalidHandle;
}

bool MemoryRegistry::AnsiToUtf8(const std::string& ansi, std::string* utf8) {
    *utf8 = Cp1252ToUtf8(ansi);
    return true;
}

bool MemoryRegistry::Utf8ToAnsi(const std::string& utf8, std::string* ansi) {
    return Utf8ToCp1252(utf8, ansi);
}

std::string MemoryRegistry::UpcaseKeyName(const std::string& name) {
    return memory::UpcaseKeyName(name);
}

void MemoryRegistry::AddKey(const std::string& path) {
    impl_->MakeKey(path);
}

void MemoryRegistry::PutValue(const std::string& path, const std::string& name, RegValue value) {
    if (IsStringType(value.type) &&
        !IsWtf8({reinterpret_cast<const char*>(value.data.data()), value.data.size()})) {
        // The registry's UTF-16 text always has a WTF-8 spelling.
        throw std::invalid_argument("string data that is no WTF-8 for \"" + path + "\"");
    }
    NamedValue& stored = impl_->MakeKey(path)->values[Folded(name)];
    if (stored.name.empty()) {
        stored.name = name;
    }
    stored.value = std::move(value);
}

void MemoryRegistry::PutString(const std::string& path, const std::string& name,
                               const std::string& text, std::uint32_t type) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    PutValue(path, name, RegValue{type, std::move(data)});
}

void MemoryRegistry::RemoveKeyTree(const std::string& path) {
    Node* node = impl_->FindKey(path);
    if (node == nullptr) {
        return;
    }
    if (node->parent == nullptr) { // a root: empty it
        for (const auto& child : node->children) {
            MarkDeleted(*child);
        }
        node->children.clear();
        node->values.clear();
        return;
    }
    MarkDeleted(*node->Detach());
}

void MemoryRegistry::AddLink(const std::string& linkPath, const std::string& targetPath) {
    Node* link = impl_->MakeKey(linkPath);
    link->link = true;
    const std::string target = NtPath(targetPath);
    NamedValue& stored = link->values[Folded(reg::kSymbolicLinkValue)];
    stored.name = reg::kSymbolicLinkValue;
    stored.value = RegValue{reg::kRegLink, {target.begin(), target.end()}};
}

std::string MemoryRegistry::NtPath(const std::string& path) const {
    const Impl::TestPath parsed = impl_->ParseTestPath(path);
    std::string nt = Impl::NtPathOf(*parsed.root);
    for (const std::string& name : parsed.names) {
        nt += '\\';
        nt += name;
    }
    return nt;
}

std::string MemoryRegistry::NtPathOf(reg::Key key) const {
    const Impl::Resolved resolved = impl_->Resolve(key);
    return resolved.node != nullptr ? Impl::NtPathOf(*resolved.node) : std::string();
}

bool MemoryRegistry::KeyExists(const std::string& path) const {
    return impl_->FindKey(path) != nullptr;
}

std::optional<RegValue> MemoryRegistry::GetValue(const std::string& path,
                                                 const std::string& name) const {
    const Node* node = impl_->FindKey(path);
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto at = node->values.find(Folded(name));
    if (at == node->values.end()) {
        return std::nullopt;
    }
    return at->second.value;
}

std::optional<std::string> MemoryRegistry::GetString(const std::string& path,
                                                     const std::string& name) const {
    const auto value = GetValue(path, name);
    if (!value || (value->type != reg::kRegSz && value->type != reg::kRegExpandSz)) {
        return std::nullopt;
    }
    std::string text(value->data.begin(), value->data.end());
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

std::vector<std::string> MemoryRegistry::SubKeyNames(const std::string& path) const {
    std::vector<std::string> names;
    if (const Node* node = impl_->FindKey(path)) {
        for (const auto& child : node->children) {
            names.push_back(child->name);
        }
    }
    return names;
}

std::vector<std::string> MemoryRegistry::Dump(const std::string& root) const {
    std::vector<std::string> lines;
    if (const Node* node = impl_->FindKey(root)) {
        DumpInto(*node, lines, false);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void MemoryRegistry::DenyAccess(const std::string& path, std::uint32_t rights) {
    impl_->faults[impl_->FoldedTestPath(path)].deniedRights |= GrantedRights(rights);
}

void MemoryRegistry::RefuseCreate(const std::string& path) {
    impl_->faults[impl_->FoldedTestPath(path)].refuseCreate = true;
}

void MemoryRegistry::FailValueWrites(const std::string& path) {
    impl_->faults[impl_->FoldedTestPath(path)].failValueWrites = true;
}

void MemoryRegistry::FailValueReads(const std::string& path) {
    impl_->faults[impl_->FoldedTestPath(path)].failValueReads = true;
}

void MemoryRegistry::RefuseDelete(const std::string& path) {
    impl_->faults[impl_->FoldedTestPath(path)].refuseDelete = true;
}

void MemoryRegistry::FailKeyInfo(const std::string& path) {
    impl_->faults[impl_->FoldedTestPath(path)].failKeyInfo = true;
}

void MemoryRegistry::SetFaultHook(FaultHook hook) {
    impl_->hook = std::move(hook);
}

const std::vector<RegCall>& MemoryRegistry::Calls() const {
    return impl_->calls;
}

void MemoryRegistry::ClearCalls() {
    impl_->calls.clear();
}

std::size_t MemoryRegistry::OpenHandleCount() const {
    return impl_->handles.size();
}

} // namespace tarvex::memory
