// The key-tree deletion and the remove routine.
#include "test_support.h"

namespace tarvex::testing {
namespace {

// Fixture for the removal tests. store is declared before reg, so members are built in that order
// and reg is constructed over a store that already exists.
class RemoveTest : public ::testing::Test {
protected:
    // Called after each removal. The registry must be back at the classes root, with no current
    // key, and the store must hold no open handle. A path that returns early or throws must
    // therefore still restore the root and close every key it opened.
    void ExpectCleanState() {
        EXPECT_EQ(reg.RootKey(), reg::kClassesRoot);
        EXPECT_FALSE(reg.HasCurrentKey());
        EXPECT_EQ(store.OpenHandleCount(), 0u);
    }
    // Keys outside the association that must survive every removal.
    void PutBystanders() {
        // Bystanders: an unrelated association, plus a root key whose name only begins with our
        // ProgID's name.
        PutAssociation(store, ".txt", "txtfile");
        store.PutString(Hkcr("QuorvenProjectX\\shell\\open\\command"), "", "x");
    }
    void ExpectBystanders() {
        EXPECT_EQ(store.GetString(Hkcr(".txt")), "txtfile");
        EXPECT_TRUE(store.KeyExists(Hkcr("txtfile\\shell\\open\\command")));
        // QuorvenProjectX surviving shows that trees are matched by whole name, not by prefix.
        EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenProjectX\\shell\\open\\command")));
    }

    MemoryRegistry store;
    TRegistry reg{store};
};

// Expected order is depth first, in list order, each key after its subkeys: a111, a11, a1, then
// a2, then a, then b (its value does not hold it back), and T last.
TEST_F(RemoveTest, DeleteKeyTreeRemovesADeepTreeBottomUpInListOrder) {
    store.AddKey(Hkcr("T\\a\\a1\\a11\\a111"));
    store.AddKey(Hkcr("T\\a\\a2"));
    store.AddKey(Hkcr("T\\b"));
    store.PutString(Hkcr("T\\b"), "v", "x");
    store.AddKey(Hkcr("TT\\keep"));
    reg.SetRootKey(reg::kClassesRoot);
    // Drops the calls made while building the store, so only the deletion's calls are inspected.
    store.ClearCalls();
    DeleteKeyTree(reg, "T");
    std::vector<std::string> deleted;
    for (const auto& call : store.Calls()) {
        if (call.op == memory::RegOp::DeleteKey) {
            deleted.push_back(call.path);
        }
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"HKCR\\T\\a\\a1\\a11\\a111", "HKCR\\T\\a\\a1\\a11",
                                                 "HKCR\\T\\a\\a1", "HKCR\\T\\a\\a2", "HKCR\\T\\a",
                                                 "HKCR\\T\\b", "HKCR\\T"}));
    EXPECT_FALSE(store.KeyExists(Hkcr("T")));
    // TT shares T's first letter but is a separate root key, and it must stay.
    EXPECT_TRUE(store.KeyExists(Hkcr("TT\\keep")));
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

// A key that cannot be opened stays with its whole subtree. Every ancestor stays too, because each
// still has a subkey. The free sibling and the b branch go, so exactly four keys are left.
TEST_F(RemoveTest, DeleteKeyTreeSkipsAKeyThatCannotBeOpenedWithItsTreeAndTheKeysAboveIt) {
    store.AddKey(Hkcr("T\\a\\locked\\inner"));
    store.AddKey(Hkcr("T\\a\\free"));
    store.AddKey(Hkcr("T\\b\\c"));
    store.DenyAccess(Hkcr("T\\a\\locked"));
    reg.SetRootKey(reg::kClassesRoot);
    DeleteKeyTree(reg, "T");
    EXPECT_EQ(store.Dump(), (std::vector<std::string>{"HKCR\\T", "HKCR\\T\\a", "HKCR\\T\\a\\locked",
                                                      "HKCR\\T\\a\\locked\\inner"}));
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

TEST_F(RemoveTest, DeleteKeyTreeOfAMissingKeyOrOfNothingChangesNothing) {
    PutBystanders();
    const auto before = store.Dump();
    reg.SetRootKey(reg::kClassesRoot);
    DeleteKeyTree(reg, "Missing");
    // An empty name must not be taken as the current root, or the whole tree would go.
    DeleteKeyTree(reg, "");
    EXPECT_EQ(store.Dump(), before);
}

TEST_F(RemoveTest, RemovesACompleteAssociationAndItsExtensionSubkeys) {
    PutBystanders();
    PutAssociation(store, kFileTypes[0]);
    store.AddKey(Hkcr(".qpi\\ShellNew"));
    // The extension is passed without its dot and still removes .qpi. The check after the call
    // shows the caller's string is left as it was.
    std::string extension = "qpi";
    EXPECT_TRUE(RemoveAssociation(reg, extension));
    EXPECT_EQ(extension, "qpi");
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpi")));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject")));
    ExpectBystanders();
    ExpectCleanState();
    EXPECT_FALSE(IsAssociated(reg, ".qpi"));
}

// after is the store's complete Dump, because build adds no bystanders. A value appears as its own
// line under its key.
struct RemoveCase {
    std::string name;
    std::function<void(MemoryRegistry&)> build;
    bool result;
    std::vector<std::string> after; // Dump() of HKCR without the bystanders
};

// Combines the fixture with parameters, so each case starts from an empty store and ends with the
// same clean-state checks.
class RemoveCases : public RemoveTest, public ::testing::WithParamInterface<RemoveCase> {};

// One case per path through RemoveAssociation: the return value, then exactly which keys and
// values remain.
TEST_P(RemoveCases, ResultAndWhatStays) {
    GetParam().build(store);
    EXPECT_EQ(RemoveAssociation(reg, ".qpi"), GetParam().result);
    EXPECT_EQ(store.Dump(), GetParam().after);
    ExpectCleanState();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RemoveCases,
    ::testing::Values(
        RemoveCase{"NoExtensionKey", [](MemoryRegistry&) {}, false, {}},
        RemoveCase{"NoProgIdValue",
                   [](MemoryRegistry& s) { s.AddKey(Hkcr(".qpi")); },
                   false,
                   {"HKCR\\.qpi"}},
        RemoveCase{"EmptyProgId",
                   [](MemoryRegistry& s) { s.PutString(Hkcr(".qpi"), "", ""); },
                   false,
                   {"HKCR\\.qpi", "HKCR\\.qpi\\[] = 1:00"}},
        RemoveCase{"ProgIdWithoutKeyNoSubkeys",
                   [](MemoryRegistry& s) { s.PutString(Hkcr(".qpi"), "", "Gone"); },
                   true,
                   {}},
        RemoveCase{"ProgIdWithoutKeyWithSubkey",
                   [](MemoryRegistry& s) {
                       // A ProgID with no key of its own leaves nothing to delete. Yet the result
                       // is false and .qpi stays whole when the extension key has a subkey;
                       // without the subkey (the case above) the key goes and the result is true.
                       s.PutString(Hkcr(".qpi"), "", "Gone");
                       s.AddKey(Hkcr(".qpi\\ShellNew"));
                   },
                   false,
                   {"HKCR\\.qpi", "HKCR\\.qpi\\ShellNew", "HKCR\\.qpi\\[] = 1:476f6e6500"}},
        RemoveCase{"AnotherProgramsProgIdOfTwoNamesStaysWhole",
                   [](MemoryRegistry& s) {
                       // A ProgID that is not ours, even one of two names, is left whole, together
                       // with its parent and sibling. The extension key still goes, and the result
                       // is true.
                       s.PutString(Hkcr(".qpi"), "", "Vendor\\Type");
                       s.AddKey(Hkcr("Vendor\\Type\\shell"));
                       s.AddKey(Hkcr("Vendor\\Other"));
                   },
                   true,
                   {"HKCR\\Vendor", "HKCR\\Vendor\\Other", "HKCR\\Vendor\\Type",
                    "HKCR\\Vendor\\Type\\shell"}},
        RemoveCase{"LockedKeyInTheProgIdTree",
                   [](MemoryRegistry& s) {
                       // The open branch goes. The locked print key stays with its command and its
                       // ancestors, so the result is false, although .qpi is already gone.
                       s.PutString(Hkcr(".qpi"), "", "QuorvenProject");
                       s.AddKey(Hkcr("QuorvenProject\\shell\\open\\command"));
                       s.AddKey(Hkcr("QuorvenProject\\shell\\print\\command"));
                       s.DenyAccess(Hkcr("QuorvenProject\\shell\\print"));
                   },
                   false,
                   {"HKCR\\QuorvenProject", "HKCR\\QuorvenProject\\shell",
                    "HKCR\\QuorvenProject\\shell\\print",
                    "HKCR\\QuorvenProject\\shell\\print\\command"}},
        RemoveCase{"UndeletableExtensionKey",
                   [](MemoryRegistry& s) {
                       // The ProgID tree is deleted even though .qpi refuses deletion. Only .qpi
                       // and its value remain, and the result is false.
                       s.PutString(Hkcr(".qpi"), "", "QuorvenProject");
                       s.AddKey(Hkcr("QuorvenProject\\shell"));
                       s.RefuseDelete(Hkcr(".qpi"));
                   },
                   false,
                   {"HKCR\\.qpi", "HKCR\\.qpi\\[] = 1:51756f7276656e50726f6a65637400"}}),
    [](const auto& instance) { return instance.param.name; });

// Names that hold or begin with a zero character, as programs that hide keys
// write them: inside the asked trees they go with them; root keys whose names
// only begin like the extension's or the ProgID's stay, and one that names
// our ProgID does not keep it (no extension look-up reaches such a name).
TEST_F(RemoveTest, ZeroNamedKeysGoWithTheTreesAndTheKeysBesideThemStay) {
    const std::string zero(1, '\0');
    PutBystanders();
    PutAssociation(store, kFileTypes[0]);
    store.AddKey(Hkcr(".qpi\\" + zero));
    store.AddKey(Hkcr(".qpi\\" + zero + "hidden\\" + zero + "deeper"));
    store.AddKey(Hkcr("QuorvenProject\\shell\\" + zero));
    store.AddKey(Hkcr("QuorvenProject\\" + zero + "a\\b" + zero + "c"));
    // This root key only begins with the ProgID's name followed by a zero character, so it is
    // outside the ProgID's tree and stays.
    store.AddKey(Hkcr("QuorvenProject" + zero + "evil\\inner"));
    // A root key that names our ProgID, but whose name only begins like the extension, does not
    // keep the ProgID.
    store.PutString(Hkcr(".qpi" + zero + "x"), "", "QuorvenProject");
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpi")));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject")));
    EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenProject" + zero + "evil\\inner")));
    EXPECT_EQ(store.GetString(Hkcr(".qpi" + zero + "x")), "QuorvenProject");
    ExpectBystanders();
    ExpectCleanState();
}

// Each key is opened by its one name from its open parent and deleted
// through its own handle, so a key costs the same number of registry calls
// at any depth: a chain 200 deep costs per key what one 25 deep does.
TEST_F(RemoveTest, DeleteKeyTreeCostsTheSameCallsPerKeyAtAnyDepth) {
    reg.SetRootKey(reg::kClassesRoot);
    std::vector<double> callsPerKey;
    for (const int depth : {25, 200}) {
        // Builds a single chain T\k\k…, depth keys long, and deletes it from T.
        std::string chain = "T";
        for (int i = 1; i < depth; ++i) {
            chain += "\\k";
        }
        store.AddKey(Hkcr(chain));
        store.ClearCalls();
        DeleteKeyTree(reg, "T");
        EXPECT_FALSE(store.KeyExists(Hkcr("T")));
        // Calls per key: total calls divided by depth. A walk that reopened each key by its full
        // path from the root would cost more per key as the chain deepens, so both depths must
        // stay at or under six.
        callsPerKey.push_back(static_cast<double>(store.Calls().size()) / depth);
    }
    EXPECT_LE(callsPerKey[0], 6.0);
    EXPECT_LE(callsPerKey[1], 6.0);
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

// A value the registry and the shell resolve to our ProgID though it does
// not spell it: the association is removed whole.
TEST_F(RemoveTest, AValueThatResolvesToOurProgIdRemovesItWhole) {
    // Pairs of a kFileTypes index and a default value. The explicit length 16 keeps the text after
    // the embedded zero. The values test text after a zero, a trailing separator, and doubled
    // leading separators in another case.
    for (const auto& [type, value] :
         std::vector<std::pair<std::size_t, std::string>>{{4, std::string("QuorvenUnit\0junk", 16)},
                                                          {5, "QuorvenFPCUnit\\"},
                                                          {0, "\\\\QUORVENPROJECT"}}) {
        const FileType& fileType = kFileTypes[type];
        PutAssociation(store, fileType);
        store.PutString(Hkcr(std::string(fileType.extension)), "", value);
        EXPECT_TRUE(RemoveAssociation(reg, std::string(fileType.extension))) << value;
        // Each round must leave the store empty, so the next round starts from nothing.
        EXPECT_EQ(store.Dump(), std::vector<std::string>{}) << value;
        ExpectCleanState();
    }
}

TEST_F(RemoveTest, AProgIdNamedByAnotherExtensionIsSpared) {
    PutAssociation(store, kFileTypes[4]); // .pas -> QuorvenUnit
    // A leading separator in another case still names QuorvenUnit, so .pasx keeps it. The DWORD
    // value is not a string and keeps nothing.
    store.PutString(Hkcr(".pasx"), "", "\\quorvenunit");
    store.PutValue(Hkcr(".dword"), "", {reg::kRegDword, {1, 0, 0, 0}});
    EXPECT_TRUE(RemoveAssociation(reg, ".pas"));
    EXPECT_FALSE(store.KeyExists(Hkcr(".pas")));
    EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenUnit\\shell\\open\\command")));
    EXPECT_TRUE(IsAssociated(reg, ".pasx"));
    ExpectCleanState();
    // The last extension that names it takes the ProgID with it.
    EXPECT_TRUE(RemoveAssociation(reg, ".PASX"));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenUnit")));
    EXPECT_TRUE(store.KeyExists(Hkcr(".dword")));
}

TEST_F(RemoveTest, SetThenUnsetOfAnotherExtensionKeepsTheSharedProgId) {
    ProgramHarness h;
    // The options run in order, so .pas is unset while .pasx still names the shared ProgID.
    h.Run({"-s.pasx", "-s.pas", "-u.pas"});
    EXPECT_EQ(h.gui.boxes.back().text, "Disassocciation of '.pas' file type is succesful.");
    TRegistry r(h.store);
    EXPECT_TRUE(IsAssociated(r, ".pasx"));
    EXPECT_FALSE(IsAssociated(r, ".pas"));
}

TEST_F(RemoveTest, AProgIdThatNamesNoKeyOfItsOwnDeletesNothing) {
    PutBystanders();
    // A root-level shell key. It would be deleted if a ProgID reduced to nothing were taken as the
    // classes root.
    store.PutString(Hkcr("shell\\open\\command"), "", "root-level");
    // Only separators, or nothing before the first zero: no name at all.
    for (const std::string& progId : {std::string("\\"), std::string("\\\\\\"),
                                      std::string("\0A", 2), std::string("\\\0A\\B", 5)}) {
        store.PutString(Hkcr(".qpi"), "", progId);
        // Re-added each round. The last value names A\B only after a zero character, so A\B must
        // not be reached.
        store.AddKey(Hkcr("A\\B"));
        const auto before = store.Dump();
        EXPECT_FALSE(RemoveAssociation(reg, ".qpi")) << progId;
        EXPECT_EQ(store.Dump(), before) << progId;
        ExpectCleanState();
    }
    ExpectBystanders();
}

TEST_F(RemoveTest, ExtensionThatWouldNameAnotherKeyDeletesNothing) {
    PutAssociation(store, "txtfile\\.qpi", "P");
    PutAssociation(store, ".qpi", "QuorvenProject");
    const auto before = store.Dump();
    // A separator in the extension, inside it, at its start or at its end, would name some other
    // key. Each of these returns false with no change.
    for (const std::string extension : {"txtfile\\.qpi", "\\.qpi", ".qpi\\x"}) {
        EXPECT_FALSE(RemoveAssociation(reg, extension)) << extension;
    }
    EXPECT_EQ(store.Dump(), before);
}

TEST_F(RemoveTest, ARegistryErrorOnTheExtensionKeyDeletesNothingAndLeavesNoKeyOpen) {
    PutAssociation(store, kFileTypes[0]);
    // Replaces the default value with a number, so reading the ProgID raises ERegistryException
    // before anything is deleted. The checks after it show the keys are still closed and the root
    // restored.
    PutDword(store, Hkcr(".qpi"));
    const auto before = store.Dump();
    EXPECT_THROW(RemoveAssociation(reg, ".qpi"), ERegistryException);
    EXPECT_EQ(store.Dump(), before);
    ExpectCleanState();
}

TEST_F(RemoveTest, AnUnreadableSubkeyListLeavesTheTreeAndReportsFailure) {
    PutAssociation(store, kFileTypes[0]);
    // The ProgID's subkey list cannot be read, so its tree stays and the result is false.
    store.FailKeyInfo(Hkcr("QuorvenProject"));
    EXPECT_FALSE(RemoveAssociation(reg, ".qpi"));
    EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenProject\\shell\\open\\command")));
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpi"))) << "the extension key's tree still goes";
    ExpectCleanState();
}

} // namespace
} // namespace tarvex::testing

namespace tarvex::testing {
namespace {

// A key that may be deleted but not opened with full access (here: no right
// to write its values) is skipped by the tree deletion; the single deletion
// that follows takes it, so the removal succeeds instead of failing.
TEST(RemoveFallBackTest, AProgIdKeyThatRefusesFullAccessButMayBeDeletedStillGoes) {
    MemoryRegistry store;
    store.PutString(Hkcr(".qpi"), "", "QuorvenProject");
    store.PutString(Hkcr("QuorvenProject"), "", "description"); // no subkeys
    // Withholds only the right to write values. The tree deletion's full-access open fails, but
    // deleting the key is still allowed.
    store.DenyAccess(Hkcr("QuorvenProject"), reg::kKeySetValue);
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_EQ(store.Dump(), std::vector<std::string>{});
}

TEST(RemoveFallBackTest, AnExtensionKeyThatRefusesFullAccessButMayBeDeletedStillGoes) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    h.store.DenyAccess(Hkcr(".qpi"), reg::kKeySetValue);
    // Exactly one message box: the information box reporting success. The store ends empty.
    h.Run({"-u.qpi"});
    ASSERT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_EQ(h.gui.boxes[0].caption, "Information:");
    EXPECT_EQ(h.gui.boxes[0].text, "Disassocciation of '.qpi' file type is succesful.");
    EXPECT_EQ(h.store.Dump(), std::vector<std::string>{});
}

} // namespace
} // namespace tarvex::testing
