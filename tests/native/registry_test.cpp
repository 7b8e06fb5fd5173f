// TRegistry over the memory store, where the conformance suite cannot look:
// the calls a read makes, reads that fail, links into other trees, and a key
// that cannot be told from a link.
#include "test_support.h"

namespace tarvex::testing {
namespace {

using memory::RegCall;
using memory::RegOp;
using memory::RegValue;

std::size_t CountOf(const MemoryRegistry& store, RegOp op) {
    std::size_t count = 0;
    for (const RegCall& call : store.Calls()) {
        count += call.op == op ? 1 : 0;
    }
    return count;
}

TEST(TRegistryRead, OneQueryForAUsualValueAndMoreOnlyWhenNeeded) {
    struct Case {
        std::string name;
        std::function<void(MemoryRegistry&)> put;
        std::string text;
        std::size_t queries;
    };
    const std::vector<Case> cases{
        {"a usual string", [](MemoryRegistry& s) { s.PutString(Hkcr("k"), "", "QuorvenProject"); },
         "QuorvenProject", 1},
        {"a string past the first buffer",
         [](MemoryRegistry& s) { s.PutString(Hkcr("k"), "", std::string(300, 'x')); },
         std::string(300, 'x'), 2},
        {"no value: the fetch, then the question whether it is there",
         [](MemoryRegistry& s) { s.AddKey(Hkcr("k")); }, "", 2},
        {"a string without data", [](MemoryRegistry& s) { s.PutValue(Hkcr("k"), "", {}); }, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistry store;
        c.put(store);
        TRegistry reg(store);
        reg.SetRootKey(reg::kClassesRoot);
        ASSERT_TRUE(reg.OpenKeyReadOnly("k"));
        store.ClearCalls();
        EXPECT_EQ(reg.ReadString(""), c.text);
        EXPECT_EQ(CountOf(store, RegOp::QueryValue), c.queries);
        EXPECT_EQ(store.Calls().size(), c.queries) << "nothing but queries";
    }
}

TEST(TRegistryRead, DataThatCannotBeHadRaisesAndATypeOtherThanAStringToo) {
    struct Case {
        std::string name;
        std::function<void(MemoryRegistry&)> put;
        std::string error;
    };
    const std::string fetch = "Failed to get data for value \"\"";
    const std::string type = "Invalid registry data type: \"\"";
    const std::vector<Case> cases{
        {"fetch refused",
         [](MemoryRegistry& s) {
             s.PutString(Hkcr("k"), "", "text");
             s.FailValueReads(Hkcr("k"));
         },
         fetch},
        {"a number whose fetch is refused",
         [](MemoryRegistry& s) {
             PutDword(s, Hkcr("k"));
             s.FailValueReads(Hkcr("k"));
         },
         type},
        {"a number", [](MemoryRegistry& s) { PutDword(s, Hkcr("k")); }, type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistry store;
        c.put(store);
        TRegistry reg(store);
        reg.SetRootKey(reg::kClassesRoot);
        ASSERT_TRUE(reg.OpenKeyReadOnly("k"));
        try {
            reg.ReadText("");
            ADD_FAILURE() << "nothing raised";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
    }
}

// The fault of a link inside a ProgID that points at HKEY_CLASSES_ROOT
// itself: nothing opened for writing or deleting reaches through it.
TEST(TRegistryLinks, ALinkToTheRootOfTheClassesIsNeverPassed) {
    MemoryRegistry store;
    PutAssociation(store, ".txt", "txtfile");
    store.AddKey(Hkcr("QuorvenProject\\shell"));
    store.AddLink(Hkcr("QuorvenProject\\shell\\open"), "HKCR");
    const auto before = store.Dump();
    TRegistry reg(store);
    reg.SetRootKey(reg::kClassesRoot);

    ASSERT_TRUE(reg.OpenKeyReadOnly("QuorvenProject\\shell\\open\\.txt"))
        << "reading follows the link";
    reg.CloseKey();
    EXPECT_FALSE(reg.OpenKey("QuorvenProject\\shell\\open\\command", true));
    EXPECT_FALSE(reg.OpenKey("QuorvenProject\\shell\\open\\.txt", false));
    EXPECT_FALSE(reg.DeleteKey("QuorvenProject\\shell\\open\\.txt"));
    EXPECT_EQ(store.Dump(), before);
    EXPECT_FALSE(reg.HasCurrentKey());

    ASSERT_TRUE(reg.OpenKey("QuorvenProject\\shell\\open", false));
    EXPECT_TRUE(reg.CurrentKeyIsLink());
    EXPECT_TRUE(reg.GetKeyNames().empty());
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("QuorvenProject\\shell\\open"));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject\\shell\\open")));
    EXPECT_TRUE(store.KeyExists(Hkcr(".txt")));
    EXPECT_TRUE(store.KeyExists(Hkcr("txtfile\\shell\\open\\command")));
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

// A key whose link value cannot be asked about may be a link: no path
// passes it, and nothing is made below it.
TEST(TRegistryLinks, AKeyThatCannotBeToldFromALinkIsNotPassed) {
    MemoryRegistry store;
    store.AddKey(Hkcr("QuorvenProject"));
    store.SetFaultHook([](const RegCall& call) {
        return call.op == RegOp::QueryValue && call.valueName == reg::kSymbolicLinkValue
                   ? reg::kErrorAccessDenied
                   : reg::kErrorSuccess;
    });
    TRegistry reg(store);
    reg.SetRootKey(reg::kClassesRoot);
    EXPECT_FALSE(reg.OpenKey("QuorvenProject\\DefaultIcon", true));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject\\DefaultIcon")));
    EXPECT_TRUE(reg.OpenKey("QuorvenProject", false)) << "the last name is opened as itself";
    EXPECT_TRUE(reg.CurrentKeyIsLink());
    EXPECT_FALSE(reg.DeleteKey("\\QuorvenProject\\DefaultIcon"));
    reg.CloseKey();
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

// A link into another tree: opened as itself at the end of a path, never
// passed, and nothing is made in the tree it points into.
TEST(TRegistryLinks, ALinkIntoAnotherTreeIsOpenedButNeverPassed) {
    MemoryRegistry store;
    store.AddLink(Hkcr("A\\B\\Link"), "HKLM\\Software");
    TRegistry reg(store);
    reg.SetRootKey(reg::kClassesRoot);
    store.AddKey("HKLM\\Software\\Existing");
    EXPECT_TRUE(reg.OpenKey("A\\B\\Link", true));
    EXPECT_TRUE(reg.CurrentKeyIsLink());
    reg.CloseKey();
    EXPECT_FALSE(reg.OpenKey("A\\B\\Link\\X", true));
    EXPECT_FALSE(reg.OpenKey("A\\B\\Link\\Existing", false));
    ASSERT_TRUE(reg.OpenKeyReadOnly("A\\B\\Link\\Existing")) << "reading follows it";
    reg.CloseKey();
    EXPECT_EQ(store.Dump("HKLM"),
              (std::vector<std::string>{"HKLM\\Software", "HKLM\\Software\\Existing"}));
}

// The keys the tree deletion holds: a subkey is reached by the one name the
// registry listed, whole; an empty name (the parent itself) or a name
// holding "\" (a key further down) names no subkey.
TEST(TRegistryHeldKeys, ASubKeyIsOpenedByItsOneWholeNameOnly) {
    MemoryRegistry store;
    const std::string zero(1, '\0');
    store.AddKey(Hkcr("P\\" + zero + "x"));
    store.AddKey(Hkcr("P\\a\\b"));
    TRegistry reg(store);
    reg.SetRootKey(reg::kClassesRoot);
    reg::UniqueKey parent = reg.OpenHeldKey(NativePath{"P"});
    ASSERT_TRUE(parent);
    EXPECT_FALSE(reg.HasCurrentKey());
    std::vector<std::string> names;
    ASSERT_TRUE(reg.GetNativeKeyNames(parent.Get(), names));
    EXPECT_EQ(names, (std::vector<std::string>{zero + "x", "a"}));
    EXPECT_TRUE(reg.OpenHeldSubKey(parent.Get(), zero + "x"));
    EXPECT_FALSE(reg.OpenHeldSubKey(parent.Get(), zero)) << "no key of that name";
    EXPECT_FALSE(reg.OpenHeldSubKey(parent.Get(), ""));
    EXPECT_FALSE(reg.OpenHeldSubKey(parent.Get(), "a\\b"));
    EXPECT_FALSE(reg.OpenHeldKey(NativePath{""}));
    EXPECT_FALSE(reg.OpenHeldKey(NativePath{"\\"}));
    parent.Reset();
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

// Listing: every name whole, however long (the store's direct view makes
// names longer than the W calls take, as ntdll can) and whatever its units;
// the ANSI list leaves out what the code page cannot spell and says so.
TEST(TRegistryNames, NativeNamesAreListedWholeAndTheAnsiListSaysWhatItLeftOut) {
    MemoryRegistry store;
    const std::string longer(300, 'L');
    const std::string surrogate = "V\xED\xA0\x80x";
    for (const std::string& name :
         {longer, surrogate, std::string("Caf\xC3\xA9"), std::string("Victim\xC4\x81pp")}) {
        store.AddKey(Hkcr(name));
    }
    TRegistry reg(store);
    reg.SetRootKey(reg::kClassesRoot);
    std::vector<std::string> names;
    EXPECT_TRUE(reg.GetNativeKeyNames(names));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Caf\xC3\xA9", longer, "Victim\xC4\x81pp", surrogate}));
    EXPECT_FALSE(reg.GetKeyNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"Caf\xE9", longer}));

    // A name that cannot be fetched leaves the list incomplete, the rest in it.
    store.SetFaultHook([](const RegCall& call) {
        return call.op == RegOp::EnumKey ? reg::kErrorOutOfMemory : reg::kErrorSuccess;
    });
    EXPECT_FALSE(reg.GetNativeKeyNames(names));
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace tarvex::testing
