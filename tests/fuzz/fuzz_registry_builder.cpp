#include "fuzz_registry_builder.h"

#include "assoc/file_types.h"
#include "platform/memory/memory_text.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tarvex::fuzz {

namespace {

using memory::MemoryRegistry;
using memory::RegValue;

// The builder spells names and texts in the program's code page (1252); the
// store holds the registry's own spelling, UTF-8.
std::string Hkcr(const std::string& ansiPath) {
    return "HKCR\\" + memory::Cp1252ToUtf8(ansiPath);
}

// Parts of key names and extensions: the seven tokens, letter-case
// variants, the separators, and characters that are legal in key names.
constexpr std::array<std::string_view, 22> kNameParts{
    ".", "\\", "qpi", "qpr", "qpk", "qfm", "pas", "pp",  "inc",  "QPI", "Pas",
    "x", "A",  "B",   "txt", "q",   "i",   " ",   "[x]", "\xE9", "..",  "Qpi"};

// Names of ProgID keys, the table's own among them.
constexpr std::array<std::string_view, 19> kProgIdKeys{"QuorvenProject",
                                                       "QuorvenProjectSource",
                                                       "QuorvenPackage",
                                                       "QuorvenForm",
                                                       "QuorvenUnit",
                                                       "QuorvenFPCUnit",
                                                       "QuorvenInclude",
                                                       "txtfile",
                                                       "A",
                                                       "A\\B",
                                                       "X",
                                                       "P",
                                                       "quorvenproject",
                                                       ".qpi",
                                                       "CLSID",
                                                       "Folder",
                                                       "OtherApp",
                                                       ".qpr",
                                                       "QuorvenProject\\Embedded"};

// What an extension key may name: the keys above and texts that name no key
// of their own, or a key below another one; texts that advapi32 resolves to
// a table ProgID though they do not spell it (a trailing "\", a key inside
// it, two leading "\"); system trees, another program's ProgID and another
// extension key; names beyond ASCII.
constexpr std::array<std::string_view, 35> kProgIdTexts{"QuorvenProject",
                                                        "QuorvenPackage",
                                                        "QuorvenUnit",
                                                        "QuorvenFPCUnit",
                                                        "QuorvenInclude",
                                                        "QuorvenForm",
                                                        "QuorvenProjectSource",
                                                        "",
                                                        "\\",
                                                        "A\\\\B",
                                                        "X\\",
                                                        "\\QuorvenProject",
                                                        "QUORVENPACKAGE",
                                                        "txtfile",
                                                        "A\\B",
                                                        "A",
                                                        ".qpi",
                                                        ".txt",
                                                        "P",
                                                        "Gone",
                                                        "QuorvenProject\\shell",
                                                        "\\\\",
                                                        "X",
                                                        "\\A\\B",
                                                        "QuorvenProject\\",
                                                        "QuorvenProject\\Embedded",
                                                        "\\\\QuorvenProject",
                                                        "quorvenunit\\shell\\open",
                                                        "CLSID",
                                                        "Folder",
                                                        "OtherApp",
                                                        ".qpr",
                                                        "CLSID\\{0}",
                                                        "Quorven\xC9",
                                                        "\xE9\\QuorvenUnit"};

// Keys an association has below its ProgID, and some it does not.
constexpr std::array<std::string_view, 8> kProgIdSubKeys{"",
                                                         "\\DefaultIcon",
                                                         "\\shell",
                                                         "\\shell\\open",
                                                         "\\shell\\open\\command",
                                                         "\\shell\\print\\command",
                                                         "\\x",
                                                         "\\ShellNew"};

// Trees that are not Tarvex's, filled by PutForeignTree.
constexpr std::array<std::string_view, 5> kForeignKeys{"CLSID", "Folder", "OtherApp", ".qpr",
                                                       "QuorvenProject\\Embedded"};

constexpr std::array<std::string_view, 4> kValueNames{"", "", "x", "Content Type"};

constexpr std::array<std::string_view, 3> kCommands{kOpenCommand, "", "x"};

constexpr std::array<std::string_view, 10> kSwitches{"-c", "-s", "-u", "-h", "-x",
                                                     "x",  "",   "-C", "cu", "/s"};

constexpr std::array<std::uint32_t, 7> kRights{reg::kKeyAllAccess,    reg::kKeyRead,
                                               reg::kKeyQueryValue,   reg::kKeySetValue,
                                               reg::kKeyCreateSubKey, reg::kKeyEnumerateSubKeys,
                                               reg::kDelete};

// One decision: a number below n, from one byte.
int Choice(FuzzedDataProvider& input, int n) {
    return input.ConsumeIntegralInRange<int>(0, n - 1);
}

template <std::size_t N>
std::string Pick(FuzzedDataProvider& input, const std::array<std::string_view, N>& items) {
    return std::string(items[static_cast<std::size_t>(Choice(input, static_cast<int>(N)))]);
}

std::string NameParts(FuzzedDataProvider& input) {
    std::string text;
    const int count = 1 + Choice(input, 3);
    for (int i = 0; i < count; ++i) {
        text += Pick(input, kNameParts);
    }
    return text;
}

// Free bytes typed by a user: no zero byte.
std::string FreeText(FuzzedDataProvider& input, std::size_t maxLength) {
    std::string text = input.ConsumeRandomLengthString(maxLength);
    std::erase(text, '\0');
    return text;
}

// A key path below HKCR with its empty names dropped, so that the store's
// direct view is handed only real key paths ("a\\\b\" becomes "a\b").
std::string CleanPath(const std::string& path) {
    std::string clean;
    std::string name;
    for (const char c : path + "\\") {
        if (c != '\\') {
            name += c;
            continue;
        }
        if (!name.empty()) {
            clean += (clean.empty() ? "" : "\\") + name;
            name.clear();
        }
    }
    return clean;
}

std::string ExtensionKey(FuzzedDataProvider& input) {
    std::string text = ConsumeExtensionText(input);
    if (text.empty() || text.front() != '.') {
        text.insert(text.begin(), '.');
    }
    return text;
}

std::string ProgIdPath(FuzzedDataProvider& input) {
    const std::string progId = Pick(input, kProgIdKeys); // decisions in a fixed order
    return progId + Pick(input, kProgIdSubKeys);
}

std::string AnyKeyPath(FuzzedDataProvider& input) {
    switch (Choice(input, 3)) {
    case 0:
        return ExtensionKey(input);
    case 1:
        return ProgIdPath(input);
    default:
        return NameParts(input);
    }
}

// U+D800 alone, as the registry's WTF-8 spells it.
constexpr const char* kLoneSurrogate = "\xED\xA0\x80";

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

RegValue ConsumeValue(FuzzedDataProvider& input, const std::string& ansiText) {
    const std::string text = memory::Cp1252ToUtf8(ansiText);
    const auto withZero = Bytes(std::string(text) + '\0');
    switch (Choice(input, 18)) {
    case 0:
        return {reg::kRegSz, withZero};
    case 1:
        return {reg::kRegSz, Bytes(text)}; // no terminating zero
    case 2:
        return {reg::kRegExpandSz, withZero};
    case 3: {
        const auto n = static_cast<std::uint8_t>(Choice(input, 256));
        return {reg::kRegDword, {n, 0, 0, 0}};
    }
    case 4:
        return {reg::kRegBinary, Bytes(text)};
    case 5:
        return {reg::kRegNone, Bytes(text)};
    case 6:
        return {reg::kRegSz, {}}; // no data at all
    case 7:
        return {reg::kRegNone, {}};
    case 8:
        return {reg::kRegSz, Bytes(std::string(text) + '\0' + "tail" + '\0')};
    case 9:
        return {reg::kRegMultiSz, Bytes(std::string(text) + '\0' + '\0')};
    case 10:
        return {reg::kRegQword, {1, 0, 0, 0, 0, 0, 0, 0}};
    case 11:
        return {reg::kRegSz, {0}}; // only the terminating zero
    case 12:
        return {reg::kRegSz, Bytes(std::string(text) + '\0' + '\0')}; // a doubled zero
    case 13:
        return {reg::kRegExpandSz, Bytes(std::string(text) + '\0' + "more")};
    case 14: // longer than the first read's buffer: 300 separators, then the text
        return {reg::kRegSz, Bytes(std::string(300, '\\') + std::string(text) + '\0')};
    case 15:
        return {reg::kRegSz, Bytes(std::string(text) + '\0' + std::string(300, 'x') + '\0')};
    case 16: // after the zero, an unpaired surrogate, as another program may store
        return {reg::kRegSz, Bytes(std::string(text) + '\0' + kLoneSurrogate + '\0')};
    default: // an unpaired surrogate in the text itself: it names another key
        return {reg::kRegSz, Bytes(std::string(text) + kLoneSurrogate + '\0')};
    }
}

std::string ConsumeValueText(FuzzedDataProvider& input) {
    switch (Choice(input, 3)) {
    case 0:
        return Pick(input, kProgIdTexts);
    case 1:
        return Pick(input, kCommands);
    default:
        return FreeText(input, 16);
    }
}

void PutKey(MemoryRegistry& store, const std::string& path) {
    if (!path.empty()) {
        store.AddKey(Hkcr(path));
    }
}

void PutDefault(MemoryRegistry& store, const std::string& path, const std::string& text) {
    if (!path.empty()) {
        store.PutString(Hkcr(path), "", memory::Cp1252ToUtf8(text));
    }
}

// The five keys of an association, as the set routine would write them,
// with the ProgID named as it is or from the root.
void PutAssociation(FuzzedDataProvider& input, MemoryRegistry& store) {
    const std::string extension = CleanPath(ExtensionKey(input));
    const std::string progId = Pick(input, kProgIdKeys);
    const bool fromRoot = Choice(input, 4) == 0;
    const std::string command = Pick(input, kCommands);
    PutDefault(store, extension, (fromRoot ? "\\" : "") + progId);
    PutDefault(store, progId, "description");
    PutDefault(store, progId + "\\DefaultIcon", "icon.ico");
    PutDefault(store, progId + "\\shell\\open", std::string(kVerbText));
    PutDefault(store, progId + "\\shell\\open\\command", command);
}

// Associations for all seven table extensions in one step: none, its own
// ProgID, or another type's, so that one Apply meets several that share.
void PutTableAssociations(FuzzedDataProvider& input, MemoryRegistry& store) {
    for (const FileType& type : kFileTypes) {
        const int how = Choice(input, 3);
        if (how == 0) {
            continue;
        }
        const FileType& named =
            how == 1 ? type
                     : kFileTypes[static_cast<std::size_t>(Choice(input, kFileTypes.size()))];
        const std::string progId(named.progId);
        PutDefault(store, std::string(type.extension), progId);
        PutDefault(store, progId, std::string(named.description));
        PutDefault(store, progId + "\\shell\\open\\command", std::string(kOpenCommand));
    }
}

// A tree Tarvex never wrote: several levels with values of their own and,
// for a program's ProgID, an open command of its own.
void PutForeignTree(FuzzedDataProvider& input, MemoryRegistry& store) {
    const std::string top = Pick(input, kForeignKeys);
    PutDefault(store, top, "Someone else's");
    PutDefault(store, top + "\\{00021401-0000-0000-C000-000000000046}\\InprocServer32",
               "shell32.dll");
    store.PutString(Hkcr(top + "\\shell\\open"), "MUIVerb", "Open");
    PutDefault(store, top + "\\shell\\open\\command", "other.exe \"%1\"");
    PutKey(store, top + "\\ShellNew");
}

// Names and texts that code page 1252 cannot spell (UTF-8 here): best fit
// would read "Victim\u0101pp" as "Victimapp", another key. Then a path into
// QuorvenProject's tree whose inner name folds beyond ASCII (Cyrillic Sha),
// a localised ProgID of another program, an extension key's name of the
// longest length the registry takes, and one holding an unpaired surrogate
// (as the registry lists it, WTF-8).
const std::array<std::string, 8> kUnspellable{"Victim\xC4\x81pp",
                                              ".\xD0\x96",
                                              "Quorven\xE2\x80\xBD",
                                              "\xE2\x80\xBD",
                                              "quorvenproject\\\xD0\xA8"
                                              "ell",
                                              "Word.\xD0\x94\xD0\xBE\xD0\xBA",
                                              "." + std::string(255, 'l'),
                                              ".\xED\xA0\x80x"};

// An extension key naming an unspellable ProgID, an unspellable extension
// key, or a key of that name inside a table ProgID's or extension key's tree.
void PutUnspellableName(FuzzedDataProvider& input, MemoryRegistry& store) {
    const std::string& name =
        kUnspellable[static_cast<std::size_t>(Choice(input, kUnspellable.size()))];
    switch (Choice(input, 4)) {
    case 0: {
        const std::string path = CleanPath(ExtensionKey(input));
        if (!path.empty()) {
            store.PutString(Hkcr(path), "", name);
        }
        break;
    }
    case 1:
        store.PutString("HKCR\\" + name, "", memory::Cp1252ToUtf8(Pick(input, kProgIdTexts)));
        break;
    case 2:
        store.PutString("HKCR\\" + name + "\\shell\\open\\command", "", "x.exe");
        break;
    default: {
        const std::string path = CleanPath(AnyKeyPath(input));
        if (!path.empty()) {
            store.AddKey(Hkcr(path) + "\\" + name);
        }
        break;
    }
    }
}

// Names holding a zero character, which only the native calls make:
// programs that hide keys use them. Cut at the zero, each would name
// another key (its parent, for one that begins with the zero).
const std::array<std::string, 4> kHiddenNames{std::string(1, '\0'), std::string("\0evil", 5),
                                              std::string("x\0", 2),
                                              std::string("shell\0open", 10)};

// A key with such a name inside a ProgID's or an extension key's tree, or
// beside them at the root: a key whose name begins like a ProgID's or an
// extension key's, that one naming a ProgID.
void PutHiddenName(FuzzedDataProvider& input, MemoryRegistry& store) {
    const std::string& name = kHiddenNames[static_cast<std::size_t>(Choice(input, 4))];
    switch (Choice(input, 4)) {
    case 0:
        store.AddKey(Hkcr(CleanPath(ProgIdPath(input))) + "\\" + name);
        break;
    case 1: {
        const std::string path = CleanPath(ExtensionKey(input));
        if (!path.empty()) {
            store.AddKey(Hkcr(path) + "\\" + name + "\\deeper");
        }
        break;
    }
    case 2:
        store.AddKey(Hkcr(Pick(input, kProgIdKeys)) + name + "\\inner");
        break;
    default: {
        const std::string path = CleanPath(ExtensionKey(input));
        const std::string progId = Pick(input, kProgIdTexts);
        if (!path.empty() && path.find('\\') == std::string::npos) {
            store.PutString(Hkcr(path) + name, "", memory::Cp1252ToUtf8(progId));
        }
        break;
    }
    }
}

// Where a link key may stand, and what it may point at: the root itself, a
// system tree, another program's ProgID, another extension key.
constexpr std::array<std::string_view, 7> kLinkPlaces{".qpi",
                                                      "QuorvenProject",
                                                      "QuorvenProject\\shell",
                                                      "QuorvenProject\\shell\\open\\command",
                                                      ".pas\\ShellNew",
                                                      "QuorvenUnit\\x",
                                                      ".qfm"};
constexpr std::array<std::string_view, 5> kLinkTargets{"HKCR", "HKCR\\CLSID", "HKCR\\OtherApp",
                                                       "HKCR\\.qpr", "HKCR\\QuorvenForm"};

struct Link {
    std::string place;
    std::string target;
};

Link ConsumeLink(FuzzedDataProvider& input) {
    const std::string place = Pick(input, kLinkPlaces);
    return {place, Pick(input, kLinkTargets)};
}

// Links go in last, each where no key stands yet: the store's direct view
// writes into a link key itself, where Windows would refuse any value but
// the link's own.
void PutLinks(const std::vector<Link>& links, MemoryRegistry& store) {
    for (const Link& link : links) {
        if (!store.KeyExists(Hkcr(link.place))) {
            store.AddLink(Hkcr(link.place), link.target);
        }
    }
}

void PutFault(FuzzedDataProvider& input, MemoryRegistry& store) {
    const int kind = Choice(input, 7);
    if (kind == 6) {
        store.FailKeyInfo("HKCR"); // the root's subkey list cannot be read
        return;
    }
    const std::string path = CleanPath(AnyKeyPath(input));
    if (path.empty()) {
        return;
    }
    const std::string full = Hkcr(path);
    switch (kind) {
    case 0: {
        const auto rights = kRights[static_cast<std::size_t>(Choice(input, kRights.size()))];
        store.DenyAccess(full, rights);
        break;
    }
    case 1:
        store.RefuseCreate(full);
        break;
    case 2:
        store.FailValueWrites(full);
        break;
    case 3:
        store.FailValueReads(full);
        break;
    case 4:
        store.RefuseDelete(full);
        break;
    default:
        store.FailKeyInfo(full);
        break;
    }
}

} // namespace

bool Verbose() {
    static const bool verbose = std::getenv("TARVEX_FUZZ_VERBOSE") != nullptr;
    return verbose;
}

std::string ConsumeExtensionText(FuzzedDataProvider& input) {
    switch (Choice(input, 4)) {
    case 0: {
        const auto& type = kFileTypes[static_cast<std::size_t>(Choice(input, kFileTypes.size()))];
        std::string text(Choice(input, 2) == 0 ? type.extension : type.token);
        if (Choice(input, 2) == 1) {
            for (char& c : text) {
                c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
        }
        return text;
    }
    case 1:
        return "." + NameParts(input);
    case 2:
        return NameParts(input);
    default:
        return FreeText(input, 12);
    }
}

std::string ConsumeArgument(FuzzedDataProvider& input) {
    if (Choice(input, 8) == 0) {
        return FreeText(input, 12);
    }
    const std::string switchText = Pick(input, kSwitches); // decisions in a fixed order
    return switchText + ConsumeExtensionText(input);
}

bool BuildRegistry(FuzzedDataProvider& input, MemoryRegistry& store) {
    bool faults = false;
    std::vector<Link> links;
    const int steps = Choice(input, 25);
    for (int step = 0; step < steps; ++step) {
        switch (Choice(input, 13)) {
        case 0:
            PutAssociation(input, store);
            break;
        case 1: { // an extension key naming something
            const std::string path = CleanPath(ExtensionKey(input));
            if (!path.empty()) {
                store.PutValue(Hkcr(path), "", ConsumeValue(input, Pick(input, kProgIdTexts)));
            }
            break;
        }
        case 2: { // a key of a ProgID's tree with its default value
            const std::string path = CleanPath(ProgIdPath(input));
            store.PutValue(Hkcr(path), "", ConsumeValue(input, ConsumeValueText(input)));
            break;
        }
        case 3:
            PutKey(store, CleanPath(AnyKeyPath(input)));
            break;
        case 4: { // a value of any name on any key
            const std::string path = CleanPath(AnyKeyPath(input));
            const std::string name = Pick(input, kValueNames);
            const RegValue value = ConsumeValue(input, ConsumeValueText(input));
            if (!path.empty()) {
                store.PutValue(Hkcr(path), name, value);
            }
            break;
        }
        case 5:
            PutFault(input, store);
            faults = true;
            break;
        case 6: { // a tree removed again: associations with parts missing
            const std::string path = CleanPath(AnyKeyPath(input));
            if (!path.empty()) {
                store.RemoveKeyTree(Hkcr(path));
            }
            break;
        }
        case 7:
            PutKey(store, CleanPath(ExtensionKey(input)));
            break;
        case 8:
            PutForeignTree(input, store);
            break;
        case 9:
            PutTableAssociations(input, store);
            break;
        case 10:
            PutUnspellableName(input, store);
            break;
        case 11:
            PutHiddenName(input, store);
            break;
        default:
            // The reference model reads the store's keys as they are and
            // follows no link: a run over links is held to the fence and
            // the invariants, not to the model.
            links.push_back(ConsumeLink(input));
            faults = true;
            break;
        }
    }
    PutLinks(links, store);
    return faults;
}

} // namespace tarvex::fuzz
