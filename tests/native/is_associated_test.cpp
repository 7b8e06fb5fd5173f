// The check routine over a registry fixture.
#include "test_support.h"

namespace tarvex::testing {
namespace {

// Exercises the IsAssociated check against an in-memory registry store wrapped by a TRegistry
// object. A parameterised table of fixtures builds each registry layout, runs the check and
// compares its answer. Each case also asserts that the extension string and the store's dump are
// unchanged, and that the TRegistry ends at HKEY_CLASSES_ROOT with no key or handle open. Other
// tests record the store's calls to show that no key is created, written or deleted and which
// paths are opened. Still others inject denied access, DWORD values with data and failing reads,
// which must end in false or an ERegistryException and still leave nothing open.
class IsAssociatedTest : public ::testing::Test {
protected:
    // The check leaves the root at HKEY_CLASSES_ROOT and no key open.
    void ExpectCleanState() {
        // The root is checked after every run, including runs that end in an exception, so any
        // routine that moves it must put it back on every path.
        EXPECT_EQ(reg.RootKey(), reg::kClassesRoot);
        // No current key and zero open handles in the store mean every key the check opened was
        // closed again, on failure paths too.
        EXPECT_FALSE(reg.HasCurrentKey());
        EXPECT_EQ(store.OpenHandleCount(), 0u);
    }

    // The store is declared before reg because members are built in declaration order and reg is
    // constructed from the store.
    MemoryRegistry store;
    TRegistry reg{store};
};

// One table row: name becomes the test's suffix, build fills the empty store, and associated is
// the answer expected for extension.
struct Fixture {
    std::string name;
    std::function<void(MemoryRegistry&)> build;
    std::string extension;
    bool associated;
};

class IsAssociatedCases : public IsAssociatedTest, public ::testing::WithParamInterface<Fixture> {};

TEST_P(IsAssociatedCases, FindsTheAssociationExactlyWhenItIsComplete) {
    GetParam().build(store);
    // The dump taken before the check lets the test prove the check writes nothing.
    const auto before = store.Dump();
    std::string extension = GetParam().extension;
    EXPECT_EQ(IsAssociated(reg, extension), GetParam().associated);
    // The check gets a local string, and comparing it afterwards shows the caller's extension is
    // left as it was.
    EXPECT_EQ(extension, GetParam().extension);
    EXPECT_EQ(store.Dump(), before);
    ExpectCleanState();
}

void Complete(MemoryRegistry& s) {
    PutAssociation(s, ".qpi", "QuorvenProject");
}

// The expectations show that a name without a leading dot finds the ".qpi" key, that "..qpi" is
// used as given, and that the extension's letter case does not matter.
INSTANTIATE_TEST_SUITE_P(
    Registry, IsAssociatedCases,
    ::testing::Values(
        Fixture{"Complete", Complete, ".qpi", true}, Fixture{"WithoutDot", Complete, "qpi", true},
        Fixture{"OtherCase", Complete, ".QPI", true},
        Fixture{"NoExtensionKey", [](MemoryRegistry&) {}, ".qpi", false},
        Fixture{"DoubleDotIsUsedUnchanged",
                [](MemoryRegistry& s) { PutAssociation(s, "..qpi", "P"); }, "..qpi", true},
        Fixture{"NoProgIdValue", [](MemoryRegistry& s) { s.AddKey(Hkcr(".qpi")); }, ".qpi", false},
        Fixture{"EmptyProgId", [](MemoryRegistry& s) { s.PutString(Hkcr(".qpi"), "", ""); }, ".qpi",
                false},
        Fixture{"ProgIdWithoutKey",
                [](MemoryRegistry& s) { s.PutString(Hkcr(".qpi"), "", "Nowhere"); }, ".qpi", false},
        Fixture{"NoCommandKey",
                [](MemoryRegistry& s) {
                    // A complete association is built first, so the command key is the only piece
                    // missing.
                    Complete(s);
                    s.RemoveKeyTree(Hkcr("QuorvenProject\\shell\\open\\command"));
                },
                ".qpi", false},
        Fixture{"EmptyCommand",
                [](MemoryRegistry& s) { PutAssociation(s, ".qpi", "QuorvenProject", ""); }, ".qpi",
                false},
        Fixture{"CommandValueMissing",
                [](MemoryRegistry& s) {
                    // The command key exists but has no default value, which counts as no command.
                    s.PutString(Hkcr(".qpi"), "", "P");
                    s.AddKey(Hkcr("P\\shell\\open\\command"));
                },
                ".qpi", false},
        Fixture{"OnlyExtensionProgIdAndCommand",
                [](MemoryRegistry& s) {
                    // No description or icon is needed: the extension's value plus a non-empty
                    // command under that ProgID is enough.
                    s.PutString(Hkcr(".qpi"), "", "Other.Program");
                    s.PutString(Hkcr("Other.Program\\shell\\open\\command"), "", "notepad %1");
                },
                ".qpi", true},
        Fixture{"ExpandableStrings",
                [](MemoryRegistry& s) {
                    // REG_EXPAND_SZ values are accepted in both places, just as REG_SZ values are.
                    s.PutString(Hkcr(".qpi"), "", "P", reg::kRegExpandSz);
                    s.PutString(Hkcr("P\\shell\\open\\command"), "", "%SystemRoot%\\x.exe",
                                reg::kRegExpandSz);
                },
                ".qpi", true},
        Fixture{"DatalessDwordProgId",
                [](MemoryRegistry& s) {
                    // A DWORD with no data counts as a missing ProgID, while a DWORD with data
                    // raises the error tested in IsAssociatedErrors.
                    s.PutValue(Hkcr(".qpi"), "", {reg::kRegDword, {}});
                },
                ".qpi", false},
        Fixture{
            "DatalessDwordCommand",
            [](MemoryRegistry& s) {
                Complete(s);
                s.PutValue(Hkcr("QuorvenProject\\shell\\open\\command"), "", {reg::kRegDword, {}});
            },
            ".qpi", false},
        Fixture{"ProgIdWithLeadingBackslash",
                [](MemoryRegistry& s) {
                    Complete(s);
                    // The leading backslash is skipped, so "\QuorvenProject" still names the
                    // complete ProgID key.
                    s.PutString(Hkcr(".qpi"), "", "\\QuorvenProject");
                },
                ".qpi", true},
        Fixture{"ProgIdOfTwoNames",
                [](MemoryRegistry& s) { PutAssociation(s, ".qpi", "Vendor\\Type"); }, ".qpi", true},
        Fixture{"ProgIdThatIsOnlyABackslash",
                [](MemoryRegistry& s) {
                    // The root itself has no command key here, but such a
                    // ProgID must not be taken as the root in any case.
                    s.PutString(Hkcr(".qpi"), "", "\\");
                    // The ProgID "\" leaves no name at all, so a command key directly under the
                    // root must not make the extension associated.
                    s.PutString(Hkcr("shell\\open\\command"), "", "x");
                },
                ".qpi", false},
        // The value is read as the registry opens it: up to its first zero,
        // empty names skipped, as the shell finds the type through it.
        Fixture{"ProgIdWithAnEmptyName",
                [](MemoryRegistry& s) {
                    // The empty name between the two backslashes is dropped, giving
                    // "Vendor\shell", whose command key is put at
                    // "Vendor\shell\shell\open\command".
                    s.PutString(Hkcr(".qpi"), "", "Vendor\\\\shell");
                    s.PutString(Hkcr("Vendor\\shell\\shell\\open\\command"), "", "x");
                },
                ".qpi", true},
        Fixture{"ProgIdWithTextAfterAZero",
                [](MemoryRegistry& s) {
                    PutAssociation(s, ".pas", "QuorvenUnit");
                    // These 16 bytes are "QuorvenUnit", a zero and "junk", and only the 11 bytes
                    // before the zero are taken as the ProgID.
                    s.PutString(Hkcr(".pas"), "", std::string("QuorvenUnit\0junk", 16));
                },
                ".pas", true},
        Fixture{"ProgIdWithATrailingSeparator",
                [](MemoryRegistry& s) {
                    PutAssociation(s, ".pp", "QuorvenFPCUnit");
                    // The trailing separator is dropped, leaving the existing "QuorvenFPCUnit"
                    // key.
                    s.PutString(Hkcr(".pp"), "", "QuorvenFPCUnit\\");
                },
                ".pp", true},
        // Data holding a unit that is no character (an unpaired surrogate)
        // is read all the same: the ProgID before the zero, the command whole.
        Fixture{"ProgIdWithALoneSurrogateAfterAZero",
                [](MemoryRegistry& s) {
                    PutAssociation(s, ".pas", "QuorvenUnit");
                    // These 15 bytes are the 11-byte name, a zero and three bytes of an unpaired
                    // surrogate that follow it and are ignored.
                    s.PutString(Hkcr(".pas"), "", std::string("QuorvenUnit\0\xED\xA0\x80", 15));
                },
                ".pas", true},
        Fixture{"CommandWithALoneSurrogate",
                [](MemoryRegistry& s) {
                    PutAssociation(s, ".qpi", "QuorvenProject");
                    s.PutString(Hkcr("QuorvenProject\\shell\\open\\command"), "",
                                "c:\\q\xED\xA0\x80x.exe");
                },
                ".qpi", true},
        Fixture{"ProgIdWithALoneSurrogateNamesAnotherKey",
                [](MemoryRegistry& s) {
                    PutAssociation(s, ".pas", "QuorvenUnit");
                    // With no zero in the value, the surrogate stays part of the name, which names
                    // a key that does not exist.
                    s.PutString(Hkcr(".pas"), "", "QuorvenUnit\xED\xA0\x80");
                },
                ".pas", false},
        Fixture{"ProgIdAfterAZero",
                [](MemoryRegistry& s) {
                    PutAssociation(s, ".pas", "QuorvenUnit");
                    // A value that starts with a zero reads as an empty ProgID, so the whole name
                    // after it is ignored.
                    s.PutString(Hkcr(".pas"), "", std::string("\0QuorvenUnit", 12));
                },
                ".pas", false},
        Fixture{"ExtensionNamingAKeyBelowAnother",
                [](MemoryRegistry& s) { PutAssociation(s, ".x\\.qpi", "P"); }, ".x\\.qpi", false}),
    [](const auto& instance) { return instance.param.name; });

TEST_F(IsAssociatedTest, ExtensionWithABackslashOpensNothing) {
    PutAssociation(store, "Q\\.qpi", "P");
    store.ClearCalls();
    // An extension with a backslash, or a ProgID-like name starting with one, is refused before
    // the store is called at all.
    EXPECT_FALSE(IsAssociated(reg, "Q\\.qpi"));
    EXPECT_FALSE(IsAssociated(reg, "\\QuorvenProject"));
    EXPECT_TRUE(store.Calls().empty());
}

TEST_F(IsAssociatedTest, OpensOnlyReadOnlyAndTheCommandKeyByItsWholePath) {
    Complete(store);
    store.ClearCalls();
    ASSERT_TRUE(IsAssociated(reg, ".qpi"));
    std::vector<std::string> opened;
    for (const auto& call : store.Calls()) {
        EXPECT_NE(call.op, memory::RegOp::Create);
        EXPECT_NE(call.op, memory::RegOp::SetValue);
        EXPECT_NE(call.op, memory::RegOp::DeleteKey);
        if (call.op == memory::RegOp::Open) {
            opened.push_back(call.path);
        }
    }
    // There are exactly three opens in this order, and the command key is opened by its full path
    // from the root rather than below an open ProgID key.
    EXPECT_EQ(opened, (std::vector<std::string>{"HKCR\\.qpi", "HKCR\\QuorvenProject",
                                                "HKCR\\QuorvenProject\\shell\\open\\command"}));
}

TEST_F(IsAssociatedTest, KeysThatMayNotBeReadCountAsMissing) {
    Complete(store);
    // The command key exists but may not be queried; the check answers false without raising an
    // error.
    store.DenyAccess(Hkcr("QuorvenProject\\shell\\open\\command"), reg::kKeyQueryValue);
    EXPECT_FALSE(IsAssociated(reg, ".qpi"));
    ExpectCleanState();
}

struct DwordCase {
    std::string name;
    std::string path;
};

class IsAssociatedErrors : public IsAssociatedTest,
                           public ::testing::WithParamInterface<DwordCase> {};

TEST_P(IsAssociatedErrors, ADwordWithDataRaisesTheRegistryErrorAndLeavesNoKeyOpen) {
    Complete(store);
    // A DWORD with data now sits at the default value that should hold a string.
    PutDword(store, Hkcr(GetParam().path));
    try {
        IsAssociated(reg, ".qpi");
        FAIL() << "no registry error";
    } catch (const ERegistryException& error) {
        // The message quotes the value's name, which is empty for a default value.
        EXPECT_EQ(error.Message(), "Invalid registry data type: \"\"");
    }
    ExpectCleanState();
    // The next routine on the same object counts from the root again.
    store.PutString(Hkcr(GetParam().path), "", GetParam().path == ".qpi" ? "QuorvenProject" : "c");
    // Success on the same object shows the failed call left no current key or moved root behind.
    EXPECT_TRUE(IsAssociated(reg, ".qpi"));
}

INSTANTIATE_TEST_SUITE_P(Values, IsAssociatedErrors,
                         ::testing::Values(DwordCase{"OnTheExtensionKey", ".qpi"},
                                           DwordCase{"OnTheCommandKey",
                                                     "QuorvenProject\\shell\\open\\command"}),
                         [](const auto& instance) { return instance.param.name; });

TEST_F(IsAssociatedTest, DataThatCannotBeFetchedRaisesTheRegistryError) {
    Complete(store);
    // Fetching the extension key's data fails, which must surface as the registry error rather
    // than as false.
    store.FailValueReads(Hkcr(".qpi"));
    try {
        IsAssociated(reg, ".qpi");
        FAIL() << "no registry error";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Failed to get data for value \"\"");
    }
    ExpectCleanState();
}

} // namespace
} // namespace tarvex::testing
