// What a removal may delete: the extension key's tree, and a ProgID's tree
// only when the ProgID is one Tarvex writes and no other extension key
// resolves to it or into it.
#include "test_support.h"

#include <map>

namespace tarvex::testing {
namespace {

using memory::RegValue;

// A system tree and another program's ProgID, as a fresh Windows has them.
void PutSystemKeys(MemoryRegistry& store) {
    store.PutString(Hkcr("CLSID\\{00021401-0000-0000-C000-000000000046}"), "", "Shortcut");
    store.PutString(Hkcr("CLSID\\{00021401-0000-0000-C000-000000000046}\\InProcServer32"), "",
                    "shell32.dll");
    store.PutString(Hkcr("Folder\\shell\\open\\command"), "", "explorer.exe %1");
    PutAssociation(store, ".txt", "txtfile");
    store.PutString(Hkcr("OtherApp.Unit\\shell\\edit\\command"), "", "other.exe %1");
    store.PutString(Hkcr("OtherApp.Unit\\shell\\open\\command"), "", "other.exe %1");
}

struct ForeignCase {
    std::string name;
    std::string extension; // removed
    std::string progId;    // what its extension key names
};

class ForeignProgId : public ::testing::TestWithParam<ForeignCase> {};

// An extension key's value is outside input: whatever it names that is not
// a ProgID of ours stays whole; the extension key's own tree goes.
TEST_P(ForeignProgId, StaysWholeAndOnlyTheExtensionKeyGoes) {
    MemoryRegistry store;
    PutSystemKeys(store);
    PutAssociation(store, kFileTypes[0]); // .qpi, ours
    store.PutString(Hkcr(GetParam().extension), "", GetParam().progId);
    store.AddKey(Hkcr(GetParam().extension + "\\ShellNew"));
    MemoryRegistry before;
    PutSystemKeys(before);
    PutAssociation(before, kFileTypes[0]);

    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, GetParam().extension));
    EXPECT_EQ(store.Dump(), before.Dump());
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ForeignProgId,
    ::testing::Values(ForeignCase{"SystemTree", ".inc", "CLSID"},
                      ForeignCase{"SystemTreeByLeadingSeparator", ".pp", "\\Folder"},
                      ForeignCase{"AnotherProgramsProgId", ".pas", "OtherApp.Unit"},
                      ForeignCase{"AnotherExtensionKey", ".inc", ".qpi"},
                      ForeignCase{"AnotherExtensionKeyInOtherCase", ".qfm", ".QPI"},
                      ForeignCase{"AKeyInsideOurProgId", ".qpk", "QuorvenProject\\shell"}),
    [](const auto& instance) { return instance.param.name; });

struct SharingCase {
    std::string name;
    RegValue otherValue; // the default value of another extension key
    bool keepsProgId;
};

RegValue Text(const std::string& bytes, std::uint32_t type = reg::kRegSz) {
    return {type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

class SharedProgId : public ::testing::TestWithParam<SharingCase> {};

// Another extension key that the registry would resolve to our ProgID, or
// into its tree, keeps it; so does one that cannot be told apart from it.
TEST_P(SharedProgId, IsKeptWheneverAnotherExtensionKeyMayResolveToIt) {
    MemoryRegistry store;
    PutAssociation(store, kFileTypes[0]);
    store.PutValue(Hkcr(".other"), "", GetParam().otherValue);
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpi")));
    EXPECT_EQ(store.KeyExists(Hkcr("QuorvenProject\\shell\\open\\command")),
              GetParam().keepsProgId);
    EXPECT_TRUE(store.KeyExists(Hkcr(".other")));
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Values, SharedProgId,
    ::testing::Values(
        SharingCase{"SameName", Text("QuorvenProject\0"s), true},
        SharingCase{"OtherCase", Text("qUORVENpROJECT\0"s), true},
        SharingCase{"ExpandableString", Text("QuorvenProject\0"s, reg::kRegExpandSz), true},
        SharingCase{"LeadingSeparator", Text("\\QuorvenProject\0"s), true},
        SharingCase{"TrailingSeparator", Text("QuorvenProject\\\0"s), true},
        SharingCase{"ZeroAndMoreText", Text("QuorvenProject\0junk\0"s), true},
        SharingCase{"DoubledZero", Text("QuorvenProject\0\0"s), true},
        SharingCase{"NoTerminatingZero", Text("QuorvenProject"), true},
        SharingCase{"KeyInsideItsTree", Text("QuorvenProject\\Embedded\0"s), true},
        SharingCase{"DoubledSeparatorInside", Text("QuorvenProject\\\\shell\0"s), true},
        SharingCase{"FoldedBeyondAsciiInsideItsTree",
                    Text("QUORVENPROJECT\\\xd0\xa8"
                         "ELL\0"s),
                    true},
        SharingCase{"NonAsciiLookAlike", Text("Quorven\xc3\x9frojec\xc5\xa7\0"s), false},
        SharingCase{
            "LocalisedProgIdOfAnotherProgram",
            Text("Word.\xd0\x94\xd0\xbe\xd0\xba\xd1\x83\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\0"s),
            false},
        SharingCase{"TextThatReadsAsCjk", Text("\xe6\xb1\x89\xe5\xad\x97\0"s), false},
        SharingCase{"LongerName", Text("QuorvenProjectX\0"s), false},
        SharingCase{"ShorterName", Text("QuorvenProjec\0"s), false},
        SharingCase{"ZeroBeforeTheName", Text("\0QuorvenProject\0"s), false},
        // Data holding an unpaired surrogate is read exactly, not taken as a
        // doubt: after the zero it changes nothing, inside the name it names
        // another key.
        SharingCase{"LoneSurrogateAfterTheZero", Text("QuorvenProject\0\xed\xa0\x80\0"s), true},
        SharingCase{"LoneSurrogateAfterAnotherName", Text("OtherApp\0\xed\xa0\x80\0"s), false},
        SharingCase{"LoneSurrogateInTheName", Text("QuorvenProject\xed\xa0\x80\0"s), false},
        SharingCase{"ADword", {reg::kRegDword, {1, 0, 0, 0}}, false},
        SharingCase{"NoValue", {reg::kRegNone, {}}, false}),
    [](const auto& instance) { return instance.param.name; });

// Root keys the code page cannot spell, or whose names are of the longest
// length the registry takes, are read like any other: one that names
// another program's ProgID leaves ours free to go.
TEST(SharedProgIdTest, OddRootNamesAreReadLikeAnyOther) {
    const std::vector<std::string> names{
        "." + std::string(255, 'l'), // 256 characters with its dot
        ".\xed\xa0\x80x",            // an unpaired surrogate, as the registry lists it
        ".\xd0\x96",                 // a letter code page 1252 lacks
        "\xe2\x80\xbd",              // the same, for a name that is no extension
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        MemoryRegistry store;
        PutAssociation(store, kFileTypes[0]);
        store.PutString(Hkcr(name), "", "OtherApp.Unit");
        TRegistry reg(store);
        EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
        EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject")));
        EXPECT_TRUE(store.KeyExists(Hkcr(name)));
    }
}

TEST(SharedProgIdTest, AnExtensionKeyThatCannotBeReadKeepsTheProgId) {
    MemoryRegistry store;
    PutAssociation(store, kFileTypes[0]);
    store.PutString(Hkcr(".locked"), "", "whatever");
    store.DenyAccess(Hkcr(".locked"));
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenProject\\shell\\open\\command")));
}

TEST(SharedProgIdTest, ThePassReadsEachOtherExtensionKeyOnceAndNeverTheOneRemoved) {
    MemoryRegistry store;
    PutAssociation(store, kFileTypes[0]);
    for (int i = 0; i < 20; ++i) {
        store.PutString(Hkcr(".f" + std::to_string(i)), "", "filler");
    }
    store.AddKey(Hkcr("NotAnExtension"));
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    std::map<std::string, int> reads;
    for (const auto& call : store.Calls()) {
        if (call.op == memory::RegOp::QueryValue && call.valueName.empty()) {
            ++reads[call.path];
        }
    }
    EXPECT_EQ(reads.size(), 21u) << "20 other extension keys and .qpi's own ProgID";
    for (const auto& [path, count] : reads) {
        EXPECT_EQ(count, 1) << path;
    }
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject")));
}

TEST(SharedProgIdTest, NoPassForAProgIdThatIsNotOurs) {
    MemoryRegistry store;
    PutAssociation(store, ".qpi", "OtherApp.Unit");
    store.PutString(Hkcr(".f"), "", "filler");
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    for (const auto& call : store.Calls()) {
        EXPECT_NE(call.path, "HKCR\\.f") << "the other extension keys are not read";
    }
}

} // namespace
} // namespace tarvex::testing
