// The table of file types and the set routine.
#include "test_support.h"

#include <set>

namespace tarvex::testing {
namespace {

// Pins every field of the seven rows in order, because FindFileTypeByToken searches the rows in
// this order and the set routine writes these exact texts. It also checks that each extension is
// "." plus its token and that no two rows share a ProgID.
TEST(FileTypesTest, TableValuesByteForByte) {
    EXPECT_EQ(kVerbText, "Open with Quorven IDE");
    EXPECT_EQ(kOpenCommand, "c:\\quorven\\quorven.exe \"%1\"");
    // The command has 27 characters. Stored as REG_SZ with its terminating zero it takes the 28
    // bytes checked in the write test.
    EXPECT_EQ(kOpenCommand.size(), 27u);
    const std::vector<std::vector<std::string_view>> expected{
        {".qpi", "qpi", "QuorvenProject", "Quorven Project Information",
         "c:\\quorven\\images\\QuorvenProject.ico"},
        {".qpr", "qpr", "QuorvenProjectSource", "Quorven Project Main Source",
         "c:\\quorven\\images\\qprfile.ico"},
        {".qpk", "qpk", "QuorvenPackage", "Quorven Package File",
         "c:\\quorven\\images\\quorvenpackage.ico"},
        {".qfm", "qfm", "QuorvenForm", "Quorven Form File", "c:\\quorven\\images\\QuorvenForm.ico"},
        {".pas", "pas", "QuorvenUnit", "Object Pascal Unit",
         "c:\\quorven\\images\\QuorvenSource.ico"},
        {".pp", "pp", "QuorvenFPCUnit", "Object Pascal Unit",
         "c:\\quorven\\images\\QuorvenSource.ico"},
        {".inc", "inc", "QuorvenInclude", "Object Pascal Include File",
         "c:\\quorven\\images\\includefile.ico"},
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of kFileTypes.
    ASSERT_EQ(kFileTypes.size(), expected.size());
    std::set<std::string_view> progIds;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FileType& t = kFileTypes[i];
        EXPECT_EQ((std::vector<std::string_view>{t.extension, t.token, t.progId, t.description,
                                                 t.iconPath}),
                  expected[i]);
        // For example, token "qpi" becomes ".qpi", which must equal the extension field.
        EXPECT_EQ(std::string(".") + std::string(t.token), t.extension);
        progIds.insert(t.progId);
    }
    // There is one distinct ProgID per row: ".pas" and ".pp" share a description and an icon but
    // not a ProgID.
    EXPECT_EQ(progIds.size(), 7u);
}

// One search text and the ProgID of the row expected to match it.
struct TokenCase {
    std::string text;
    std::string progId; // "" for none
};

class TokenSearchTest : public ::testing::TestWithParam<TokenCase> {};

// The first table row whose token occurs anywhere in the text wins, matched case-sensitively. So
// ".inc.pas" gives the .pas row, because that row precedes .inc in the table, although "inc" comes
// first in the text.
TEST_P(TokenSearchTest, TableOrderDecidesNotThePositionInTheText) {
    const FileType* type = FindFileTypeByToken(GetParam().text);
    // A null result is compared as the empty ProgID, which is how the cases mark "no match".
    EXPECT_EQ(type == nullptr ? std::string() : std::string(type->progId), GetParam().progId);
}

// ".qpix" and ".foo.qpi" show that a token need not end or begin the text. ".QPI" shows that case
// matters, and the empty text matches no row.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenSearchTest,
    ::testing::Values(TokenCase{".qpi", "QuorvenProject"}, TokenCase{"qpi", "QuorvenProject"},
                      TokenCase{".inc.pas", "QuorvenUnit"}, TokenCase{".qfm.qpi", "QuorvenProject"},
                      TokenCase{".incpas", "QuorvenUnit"}, TokenCase{".ppinc", "QuorvenFPCUnit"},
                      TokenCase{".qpix", "QuorvenProject"}, TokenCase{".foo.qpi", "QuorvenProject"},
                      TokenCase{".pp", "QuorvenFPCUnit"}, TokenCase{".inc", "QuorvenInclude"},
                      TokenCase{".QPI", ""}, TokenCase{".foo", ""}, TokenCase{".q pi", ""},
                      TokenCase{"", ""}));

// Runs the set routine against an in-memory store, reached through a TRegistry that wraps it.
class SetAssociationTest : public ::testing::Test {
protected:
    // Passes the row's texts with the shared verb and command. The extension is given separately,
    // so tests can pass one that differs from the row's.
    bool Set(const std::string& extension, const FileType& type = kFileTypes[0]) {
        return SetAssociation(reg, extension, std::string(type.progId),
                              std::string(type.description), std::string(kVerbText),
                              std::string(kOpenCommand), std::string(type.iconPath));
    }
    // After every call the TRegistry must be back at the classes root with no current key, and the
    // store must hold no open handles, whether the routine succeeded, returned false or threw.
    void ExpectCleanState() {
        EXPECT_EQ(reg.RootKey(), reg::kClassesRoot);
        EXPECT_FALSE(reg.HasCurrentKey());
        EXPECT_EQ(store.OpenHandleCount(), 0u);
    }
    // The values the set routine writes for the first file type under ".qpi".
    std::vector<std::string> QpiDump() {
        // Built in a separate store, so comparing dumps covers every key and value: any extra
        // write by the routine would show up as a difference.
        MemoryRegistry expected;
        expected.PutString(Hkcr(".qpi"), "", "QuorvenProject");
        expected.PutString(Hkcr("QuorvenProject"), "", "Quorven Project Information");
        expected.PutString(Hkcr("QuorvenProject\\DefaultIcon"), "",
                           "c:\\quorven\\images\\QuorvenProject.ico");
        expected.PutString(Hkcr("QuorvenProject\\shell\\open"), "", "Open with Quorven IDE");
        expected.PutString(Hkcr("QuorvenProject\\shell\\open\\command"), "",
                           "c:\\quorven\\quorven.exe \"%1\"");
        return expected.Dump();
    }

    // store is declared before reg, so it is constructed first and outlives the TRegistry that
    // refers to it.
    MemoryRegistry store;
    TRegistry reg{store};
};

// The extension is given without its dot, yet the expected dump writes under ".qpi".
TEST_F(SetAssociationTest, WritesTheFiveKeysAsStringsWithTheirTerminatingZero) {
    std::string extension = "qpi";
    EXPECT_TRUE(SetAssociation(reg, extension, "QuorvenProject", "Quorven Project Information",
                               std::string(kVerbText), std::string(kOpenCommand),
                               "c:\\quorven\\images\\QuorvenProject.ico"));
    // The routine adds the dot for the key it writes but must leave the caller's string unchanged.
    EXPECT_EQ(extension, "qpi");
    EXPECT_EQ(store.Dump(), QpiDump());
    const auto command = store.GetValue(Hkcr("QuorvenProject\\shell\\open\\command"), "");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->type, reg::kRegSz);
    // The 27 characters of the command plus the terminating zero.
    EXPECT_EQ(command->data.size(), 28u);
    EXPECT_EQ(command->data.back(), 0);
    // Only the five keys of QpiDump carry a default value; the intermediate "shell" key gets none.
    EXPECT_FALSE(store.GetValue(Hkcr("QuorvenProject\\shell"), "")) << "nothing written to shell";
    EXPECT_TRUE(IsAssociated(reg, ".qpi"));
    ExpectCleanState();
}

TEST_F(SetAssociationTest, WritesInStepOrderIconBeforeVerbAndCommand) {
    // Drops the calls recorded so far, so only the routine's own calls are checked.
    store.ClearCalls();
    ASSERT_TRUE(Set(".qpi"));
    std::vector<std::string> written;
    for (const auto& call : store.Calls()) {
        if (call.op == memory::RegOp::SetValue) {
            written.push_back(call.path);
        }
        if (call.op == memory::RegOp::Create) {
            // rfind(prefix, 0) == 0 tests for a prefix: each key is created by its full path from
            // HKCR, never relative to a key opened before.
            EXPECT_EQ(call.path.rfind("HKCR\\", 0), 0u) << "every key opened whole from the root";
        }
    }
    // The icon value is written before the verb and command. So a failure at the icon step leaves
    // no shell values, as the failure tests below expect.
    EXPECT_EQ(written, (std::vector<std::string>{"HKCR\\.qpi", "HKCR\\QuorvenProject",
                                                 "HKCR\\QuorvenProject\\DefaultIcon",
                                                 "HKCR\\QuorvenProject\\shell\\open",
                                                 "HKCR\\QuorvenProject\\shell\\open\\command"}));
}

// Sets up existing content: a different ProgID for .qpi, an extra named value, a DWORD default on
// the ProgID key, another verb and an expandable icon string.
TEST_F(SetAssociationTest, RewritingAddsNothingAndOtherContentStays) {
    store.PutString(Hkcr(".qpi"), "", "OtherProgId");
    store.PutString(Hkcr("OtherProgId"), "", "kept");
    store.PutString(Hkcr(".qpi"), "Content Type", "text/plain");
    store.PutValue(Hkcr("QuorvenProject"), "", {reg::kRegDword, {1, 0, 0, 0}});
    store.PutString(Hkcr("QuorvenProject\\shell\\edit\\command"), "", "edit");
    store.PutString(Hkcr("QuorvenProject\\DefaultIcon"), "", "%x%", reg::kRegExpandSz);
    ASSERT_TRUE(Set(".qpi"));
    const auto once = store.Dump();
    ASSERT_TRUE(Set(".qpi"));
    // A second run gives an identical dump: it rewrites the same data and creates nothing new.
    EXPECT_EQ(store.Dump(), once);
    // The extension's default is replaced, but the old ProgID key and its value are left as they
    // were.
    EXPECT_EQ(store.GetString(Hkcr(".qpi")), "QuorvenProject");
    EXPECT_EQ(store.GetString(Hkcr("OtherProgId")), "kept");
    EXPECT_EQ(store.GetString(Hkcr(".qpi"), "Content Type"), "text/plain");
    // Defaults of another type are rewritten as REG_SZ; both the DWORD and the REG_EXPAND_SZ icon
    // become plain strings.
    EXPECT_EQ(store.GetValue(Hkcr("QuorvenProject"), "")->type, reg::kRegSz);
    EXPECT_EQ(store.GetValue(Hkcr("QuorvenProject\\DefaultIcon"), "")->type, reg::kRegSz);
    // Only shell\open is written, so a sibling verb survives.
    EXPECT_EQ(store.GetString(Hkcr("QuorvenProject\\shell\\edit\\command")), "edit");
}

// Empty texts are still stored, each as a single terminating zero byte, not skipped.
TEST_F(SetAssociationTest, EmptyTextsAreWrittenAsEmptyStrings) {
    ASSERT_TRUE(SetAssociation(reg, ".x", "P", "", "", "", ""));
    for (const char* path : {"P", "P\\DefaultIcon", "P\\shell\\open", "P\\shell\\open\\command"}) {
        const auto value = store.GetValue(Hkcr(path), "");
        ASSERT_TRUE(value) << path;
        EXPECT_EQ(value->data, std::vector<std::uint8_t>{0}) << path;
    }
}

// The key of each step refused in turn: what stays and what is not created.
class SetAssociationFailure : public SetAssociationTest,
                              public ::testing::WithParamInterface<std::size_t> {};

// Each parameter denies one of the five keys. For example, failing = 2 leaves .qpi and the ProgID
// written, gives DefaultIcon no value and leaves no command key.
TEST_P(SetAssociationFailure, StopsAtTheFirstKeyThatCannotBeOpenedOrCreated) {
    const std::vector<std::string> keys{".qpi", "QuorvenProject", "QuorvenProject\\DefaultIcon",
                                        "QuorvenProject\\shell\\open",
                                        "QuorvenProject\\shell\\open\\command"};
    const std::size_t failing = GetParam();
    store.DenyAccess(Hkcr(keys[failing]));
    EXPECT_FALSE(Set(".qpi"));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool written = store.GetString(Hkcr(keys[i])).has_value();
        // Keys before the denied one hold their values; the denied key and all later ones have
        // none.
        EXPECT_EQ(written, i < failing) << keys[i];
        // Of the later keys, only those outside "shell" must be entirely absent. Among the shell
        // keys, only the command key is checked for absence, below.
        if (i > failing && keys[i].find("shell") == std::string::npos) {
            EXPECT_FALSE(store.KeyExists(Hkcr(keys[i]))) << keys[i];
        }
    }
    // When the command key itself is the denied one (failing = 4), its existence is not checked
    // either way.
    if (failing <= 3) {
        EXPECT_FALSE(store.KeyExists(Hkcr(keys[4])));
    }
    ExpectCleanState();
}

// Range(0, 5) yields the indices 0 to 4, one per key in the list.
INSTANTIATE_TEST_SUITE_P(Steps, SetAssociationFailure, ::testing::Range<std::size_t>(0, 5));

// Refusing the creation of a missing key also makes the routine return false: the ProgID step
// completes, and the run stops before any shell key exists.
TEST_F(SetAssociationTest, RefusedCreationOfAMissingKeyFails) {
    store.RefuseCreate(Hkcr("QuorvenProject\\DefaultIcon"));
    EXPECT_FALSE(Set(".qpi"));
    EXPECT_EQ(store.GetString(Hkcr("QuorvenProject")), "Quorven Project Information");
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject\\shell")));
    ExpectCleanState();
}

// A value that cannot be stored does not make the routine return false; it surfaces as an
// ERegistryException.
TEST_F(SetAssociationTest, AValueThatCannotBeStoredRaisesAndLeavesNoKeyOpen) {
    store.FailValueWrites(Hkcr("QuorvenProject\\DefaultIcon"));
    try {
        Set(".qpi");
        FAIL() << "no registry error";
    } catch (const ERegistryException& error) {
        // The message names the value "" because every value the routine writes is a default
        // value.
        EXPECT_EQ(error.Message(), "Failed to set data for value \"\"");
    }
    EXPECT_EQ(store.GetString(Hkcr(".qpi")), "QuorvenProject");
    EXPECT_EQ(store.GetString(Hkcr("QuorvenProject")), "Quorven Project Information");
    // DefaultIcon was created before its value write failed, and it stays.
    EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenProject\\DefaultIcon")));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject\\shell")));
    ExpectCleanState();
    // The next set on the same object writes at the root again.
    ASSERT_TRUE(Set(".qpr", kFileTypes[1]));
    EXPECT_TRUE(store.KeyExists(Hkcr(".qpr")));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject\\DefaultIcon\\.qpr")));
}

// An extension containing a backslash would address another key path. It is refused before any
// registry call is made.
TEST_F(SetAssociationTest, OutsideTextThatWouldNameAnotherKeyWritesNothing) {
    for (const std::string extension : {"x\\.qpi", "\\.qpi", ".qpi\\shell"}) {
        store.ClearCalls();
        EXPECT_FALSE(Set(extension)) << extension;
        EXPECT_TRUE(store.Calls().empty()) << extension;
    }
    for (const std::string progId : {"", "\\", "A\\\\B", "A\\"}) {
        // An empty ProgID, a lone backslash, an empty path part ("A\\\\B" holds two backslashes)
        // and a trailing backslash are each refused.
        EXPECT_FALSE(SetAssociation(reg, ".qpi", progId, "d", "v", "c", "i")) << progId;
    }
    // None of the refused calls wrote anything.
    EXPECT_TRUE(store.Dump().empty());
}

} // namespace
} // namespace tarvex::testing
