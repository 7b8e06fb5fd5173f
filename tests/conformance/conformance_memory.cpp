// The conformance suite over the memory store, and the store's own test
// features: its direct view, the call record and fault injection.
#include "platform/memory/memory_registry.h"
#include "tests/conformance/registry_conformance.h"

#include <functional>
#include <stdexcept>
#include <tuple>

namespace tarvex::conformance {
namespace {

using memory::MemoryRegistry;
using memory::RegCall;
using memory::RegOp;
using memory::RegValue;
using namespace tarvex::reg;

// A static_cast with no check, sound here only because every RawRegistry these tests hand to it
// comes from MemoryBackend's make, which always builds a MemoryRegistry.
MemoryRegistry& Store(RawRegistry& api) {
    return static_cast<MemoryRegistry&>(api);
}

// The backend both conformance suites run over: make gives a fresh MemoryRegistry on each call,
// and ntPath answers from the store itself through Store, so it relies on api having come from
// make.
Backend MemoryBackend() {
    Backend backend;
    backend.name = "Memory";
    backend.make = [] { return std::make_unique<MemoryRegistry>(); };
    backend.ntPath = [](RawRegistry& api, Key key) { return Store(api).NtPathOf(key); };
    return backend;
}

// Each suite gets exactly one instance, the memory backend, and BackendName turns the backend into
// the instance's name.
INSTANTIATE_TEST_SUITE_P(Memory, RegistryConformance, ::testing::Values(MemoryBackend()),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Memory, TRegistryConformance, ::testing::Values(MemoryBackend()),
                         BackendName);

using CallTuple = std::tuple<RegOp, std::string, std::string>;

// Keeps only op, path and valueName of each recorded call, so a record can be compared with
// EXPECT_EQ against a literal list of triples.
std::vector<CallTuple> Tuples(const std::vector<RegCall>& calls) {
    std::vector<CallTuple> tuples;
    for (const RegCall& call : calls) {
        tuples.emplace_back(call.op, call.path, call.valueName);
    }
    return tuples;
}

// ---------------------------------------------------------------------------
// Fault injection: each case runs one call on a fresh store, once as it is
// and once with the fault in place.

// HKCR\.qpi with its default value and a subkey, and an unrelated key.
void PutFixture(MemoryRegistry& store) {
    store.PutString("HKCR\\.qpi", "", "QuorvenProject");
    // Sub gives kDeleteSub a key to remove and kEnum a subkey at index 0.
    store.AddKey("HKCR\\.qpi\\Sub");
    // Other is never touched by the calls; FailValueWritesOfAnotherKey uses it to show that a
    // fault on one key leaves writes to .qpi working.
    store.PutString("HKCR\\Other", "", "other");
}

// Runs fn on a handle of HKCR\.qpi opened with KEY_ALL_ACCESS, closing it after.
long OnQpi(MemoryRegistry& store, const std::function<long(Key)>& fn) {
    // When the open itself fails, its status is returned and fn never runs, so a fault that blocks
    // the open shows up as the call's status.
    Key key = 0;
    if (const long status = store.OpenKey(kClassesRoot, ".qpi", 0, kKeyAllAccess, &key)) {
        return status;
    }
    const long status = fn(key);
    // Closed whatever fn returned, so the handle count is back to zero after every case; the
    // close's own status is ignored.
    store.CloseKey(key);
    return status;
}

// Opens or creates path below HKCR and closes it again; key is closed only on success, since it
// holds no handle otherwise.
long OpenAndClose(MemoryRegistry& store, const std::string& path, std::uint32_t access,
                  bool create) {
    Key key = 0;
    const long status = create ? store.CreateKey(kClassesRoot, path, 0, access, &key)
                               : store.OpenKey(kClassesRoot, path, 0, access, &key);
    if (status == kErrorSuccess) {
        store.CloseKey(key);
    }
    return status;
}

// One action against a store, reporting its status; name appears in the messages of failed
// expectations.
struct Call {
    std::string name;
    std::function<long(MemoryRegistry&)> run;
};

const Call kOpenRead{"open for reading",
                     [](MemoryRegistry& s) { return OpenAndClose(s, ".qpi", kKeyRead, false); }};
const Call kOpenAll{"open with all rights", [](MemoryRegistry& s) {
                        return OpenAndClose(s, ".qpi", kKeyAllAccess, false);
                    }};
const Call kCreateExisting{"create an existing key", [](MemoryRegistry& s) {
                               return OpenAndClose(s, ".qpi", kKeyAllAccess, true);
                           }};
const Call kCreateNew{"create a new key", [](MemoryRegistry& s) {
                          return OpenAndClose(s, ".qpi\\New", kKeyAllAccess, true);
                      }};
const Call kCreateDeep{"create two new keys", [](MemoryRegistry& s) {
                           return OpenAndClose(s, "New\\Deeper", kKeyAllAccess, true);
                       }};
// sizeof text is 2: the 'x' and its terminating zero both go into the REG_SZ data.
const Call kSetValue{"set a value", [](MemoryRegistry& s) {
                         return OnQpi(s, [&](Key key) {
                             const std::uint8_t text[] = "x";
                             return s.SetValue(key, "", kRegSz, text, sizeof text);
                         });
                     }};
// The fixture's default value is 15 bytes in the store (14 characters and a zero), so the 64-byte
// buffer always takes it in one call.
const Call kQueryData{"fetch a value's data", [](MemoryRegistry& s) {
                          return OnQpi(s, [&](Key key) {
                              std::uint8_t buffer[64];
                              std::uint32_t size = sizeof buffer;
                              return s.QueryValue(key, "", nullptr, buffer, &size);
                          });
                      }};
// data is null and size given: only the type and size are asked for, which
// FailValueReadsStillGivesTypeAndSize expects to pass.
const Call kQuerySize{"learn a value's type and size", [](MemoryRegistry& s) {
                          return OnQpi(s, [&](Key key) {
                              std::uint32_t type = 0;
                              std::uint32_t size = 0;
                              return s.QueryValue(key, "", &type, nullptr, &size);
                          });
                      }};
// Deleted by a path from the root, with no handle of the caller's involved.
const Call kDeleteSub{"delete a key",
                      [](MemoryRegistry& s) { return s.DeleteKey(kClassesRoot, ".qpi\\Sub"); }};
const Call kQueryInfo{"query key information", [](MemoryRegistry& s) {
                          return OnQpi(s, [&](Key key) {
                              std::uint32_t count = 0;
                              std::uint32_t longest = 0;
                              return s.QueryInfoKey(key, &count, &longest);
                          });
                      }};
// Index 0 is Sub, the only subkey .qpi has in the fixture.
const Call kEnum{"enumerate subkeys", [](MemoryRegistry& s) {
                     return OnQpi(s, [&](Key key) {
                         std::string name;
                         return s.EnumKey(key, 0, &name);
                     });
                 }};

// inject puts the fault in place on a freshly filled store before the call runs; status is what
// the call must return with that fault.
struct FaultCase {
    std::string name;
    std::function<void(MemoryRegistry&)> inject;
    Call call;
    long status; // of the call with the fault in place
};

class FaultInjection : public ::testing::TestWithParam<FaultCase> {};

// The run on a clean store must succeed, so the fault alone explains a different status; Dump is
// taken after inject, so only the call's own effects are compared, and a failed call must leave no
// partial key or value behind.
TEST_P(FaultInjection, TheCallGivesItsStatusAndAFailedCallChangesNothing) {
    const FaultCase& c = GetParam();
    {
        MemoryRegistry clean;
        PutFixture(clean);
        EXPECT_EQ(c.call.run(clean), kErrorSuccess) << "without the fault: " << c.call.name;
    }
    MemoryRegistry store;
    PutFixture(store);
    c.inject(store);
    const auto before = store.Dump();
    EXPECT_EQ(c.call.run(store), c.status) << c.call.name;
    if (c.status != kErrorSuccess) {
        EXPECT_EQ(store.Dump(), before);
    }
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

// Fails every SetValue and lets the rest pass; the cases expect a faulted call to return exactly
// the status the hook gives, and kErrorSuccess to let it go on.
long FailSetValue(const RegCall& call) {
    return call.op == RegOp::SetValue ? kErrorOutOfMemory : kErrorSuccess;
}

// The path is compared as the record spells it: short root name and the key's stored case.
long FailOpenOfQpi(const RegCall& call) {
    return call.op == RegOp::Open && call.path == "HKCR\\.qpi" ? kErrorOutOfMemory : kErrorSuccess;
}

// DenyAccess with a path alone refuses any open; with a mask it refuses only opens asking for some
// of those rights, so kKeyAllAccess fails where kKeyRead passes, and denying kKeyRead on Sub still
// lets it be deleted. RefuseCreate blocks only creating a missing key or a path through it.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultInjection,
    ::testing::Values(
        FaultCase{"DenyAccessRefusesEveryOpen",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi"); }, kOpenRead,
                  kErrorAccessDenied},
        FaultCase{"DenyAccessRefusesCreateOfTheExistingKey",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi"); }, kCreateExisting,
                  kErrorAccessDenied},
        FaultCase{"DenyAccessRefusesDeletion",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi\\Sub"); }, kDeleteSub,
                  kErrorAccessDenied},
        FaultCase{"DenyAccessOfSomeRightsRefusesAnOpenWithThem",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi", kKeySetValue); }, kOpenAll,
                  kErrorAccessDenied},
        FaultCase{"DenyAccessOfSomeRightsAllowsAnOpenWithoutThem",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi", kKeySetValue); }, kOpenRead,
                  kErrorSuccess},
        FaultCase{"DenyAccessOfSomeRightsAllowsDeletion",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi\\Sub", kKeyRead); }, kDeleteSub,
                  kErrorSuccess},
        FaultCase{"DenyAccessMatchesWithoutCaseAndByTheLongRootName",
                  [](MemoryRegistry& s) { s.DenyAccess("hkey_classes_root\\.QPI"); }, kOpenRead,
                  kErrorAccessDenied},
        FaultCase{"DenyAccessOfAMissingKeyRefusesItsCreation",
                  [](MemoryRegistry& s) { s.DenyAccess("HKCR\\.qpi\\New"); }, kCreateNew,
                  kErrorAccessDenied},
        FaultCase{"RefuseCreateRefusesTheKey",
                  [](MemoryRegistry& s) { s.RefuseCreate("HKCR\\.qpi\\New"); }, kCreateNew,
                  kErrorAccessDenied},
        FaultCase{"RefuseCreateRefusesAPathThroughTheKey",
                  [](MemoryRegistry& s) { s.RefuseCreate("HKCR\\New"); }, kCreateDeep,
                  kErrorAccessDenied},
        FaultCase{"RefuseCreateOfAnExistingKeyLetsItBeOpened",
                  [](MemoryRegistry& s) { s.RefuseCreate("HKCR\\.qpi"); }, kCreateExisting,
                  kErrorSuccess},
        FaultCase{"FailValueWritesRefusesSetValue",
                  [](MemoryRegistry& s) { s.FailValueWrites("HKCR\\.qpi"); }, kSetValue,
                  kErrorAccessDenied},
        FaultCase{"FailValueWritesOfAnotherKey",
                  [](MemoryRegistry& s) { s.FailValueWrites("HKCR\\Other"); }, kSetValue,
                  kErrorSuccess},
        FaultCase{"FailValueReadsFailsTheDataFetch",
                  [](MemoryRegistry& s) { s.FailValueReads("HKCR\\.qpi"); }, kQueryData,
                  kErrorAccessDenied},
        FaultCase{"FailValueReadsStillGivesTypeAndSize",
                  [](MemoryRegistry& s) { s.FailValueReads("HKCR\\.qpi"); }, kQuerySize,
                  kErrorSuccess},
        FaultCase{"RefuseDeleteRefusesDeletion",
                  [](MemoryRegistry& s) { s.RefuseDelete("HKCR\\.qpi\\Sub"); }, kDeleteSub,
                  kErrorAccessDenied},
        FaultCase{"RefuseDeleteStillLetsTheKeyBeOpened",
                  [](MemoryRegistry& s) { s.RefuseDelete("HKCR\\.qpi"); }, kOpenAll, kErrorSuccess},
        FaultCase{"FailKeyInfoFailsQueryInfoKey",
                  [](MemoryRegistry& s) { s.FailKeyInfo("HKCR\\.qpi"); }, kQueryInfo,
                  kErrorAccessDenied},
        FaultCase{"FailKeyInfoStillLetsSubkeysBeEnumerated",
                  [](MemoryRegistry& s) { s.FailKeyInfo("HKCR\\.qpi"); }, kEnum, kErrorSuccess},
        FaultCase{"FaultHookFailsTheCallsItChooses",
                  [](MemoryRegistry& s) { s.SetFaultHook(FailSetValue); }, kSetValue,
                  kErrorOutOfMemory},
        FaultCase{"FaultHookFailsAnOpen", [](MemoryRegistry& s) { s.SetFaultHook(FailOpenOfQpi); },
                  kOpenRead, kErrorOutOfMemory},
        FaultCase{"FaultHookFailsACreate",
                  [](MemoryRegistry& s) {
                      // kCreateDeep fails at its first new key, and the Dump comparison proves New
                      // is not left behind.
                      s.SetFaultHook([](const RegCall& call) {
                          return call.op == RegOp::Create ? kErrorOutOfMemory : kErrorSuccess;
                      });
                  },
                  kCreateDeep, kErrorOutOfMemory},
        FaultCase{"FaultHookFailsADeletion",
                  [](MemoryRegistry& s) {
                      // A hook may return any status, not only out of memory; the deletion gives
                      // back access denied.
                      s.SetFaultHook([](const RegCall& call) {
                          return call.op == RegOp::DeleteKey ? kErrorAccessDenied : kErrorSuccess;
                      });
                  },
                  kDeleteSub, kErrorAccessDenied}),
    [](const auto& instance) { return instance.param.name; });

// The hook is called only after the call is recorded, so the record's last entry is always the
// call the hook is looking at.
TEST(MemoryFaultHook, SeesEachCallAfterItIsRecordedAndCanBeRemoved) {
    MemoryRegistry store;
    PutFixture(store);
    std::vector<CallTuple> seen;
    store.SetFaultHook([&](const RegCall& call) {
        EXPECT_EQ(Tuples({call}), Tuples({store.Calls().back()})) << "recorded before the hook";
        seen.emplace_back(call.op, call.path, call.valueName);
        return call.op == RegOp::Create ? kErrorOutOfMemory : kErrorSuccess;
    });
    Key key = 0;
    EXPECT_EQ(store.CreateKey(kClassesRoot, "New", 0, kKeyAllAccess, &key), kErrorOutOfMemory);
    // A failed create leaves *result as it was, 0 here, and opens nothing.
    EXPECT_EQ(key, 0u) << "no handle handed out";
    EXPECT_FALSE(store.KeyExists("HKCR\\New"));
    EXPECT_EQ(store.OpenHandleCount(), 0u);
    // The record holds just the one Create: nothing further was recorded after the hook failed it.
    EXPECT_EQ(seen, Tuples(store.Calls()));

    // A null hook removes it: the same create now succeeds and seen stays at one entry, proving
    // the hook no longer runs.
    store.SetFaultHook(nullptr);
    EXPECT_EQ(store.CreateKey(kClassesRoot, "New", 0, kKeyAllAccess, &key), kErrorSuccess);
    EXPECT_EQ(store.CloseKey(key), kErrorSuccess);
    EXPECT_EQ(seen.size(), 1u);
}

// ---------------------------------------------------------------------------
// The call record.

TEST(MemoryCalls, RecordsEveryCallWithTheKeysPathAndTheValueName) {
    MemoryRegistry store;
    store.PutString("HKCR\\.qpi", "", "QuorvenProject");
    TRegistry reg(store);
    reg.SetRootKey(kClassesRoot);
    // The leading backslash makes the path start at the root key, and .QPI matches the stored .qpi
    // without case; the record below shows the stored spelling.
    ASSERT_TRUE(reg.OpenKey("\\.QPI\\Shell", true));
    reg.WriteString("Name", "x");
    EXPECT_EQ(reg.ReadString("Name"), "x");
    EXPECT_TRUE(reg.GetKeyNames().empty());
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\.qpi"));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Shell"});
    // The missing key is still looked up, which is why an Open of HKCR\.qpi\Missing appears in the
    // record.
    EXPECT_FALSE(reg.DeleteKey("Missing\\Key"));
    reg.CloseKey();
    const std::string qpi = "HKCR\\.qpi";
    const std::string shell = "HKCR\\.qpi\\Shell"; // stored names, with the case they have
    // Opening for writing walks the path one key at a time, asking each key
    // on the way whether it is a link; a read takes one call.
    EXPECT_EQ(Tuples(store.Calls()), (std::vector<CallTuple>{
                                         {RegOp::Open, qpi, ""},
                                         {RegOp::QueryValue, qpi, "SymbolicLinkValue"},
                                         {RegOp::Open, shell, ""},
                                         {RegOp::Create, shell, ""},
                                         {RegOp::Close, qpi, ""},
                                         {RegOp::SetValue, shell, "Name"},
                                         {RegOp::QueryValue, shell, "Name"},
                                         {RegOp::QueryInfo, shell, ""},
                                         {RegOp::Open, qpi, ""},
                                         {RegOp::Close, shell, ""},
                                         {RegOp::QueryInfo, qpi, ""},
                                         {RegOp::EnumKey, qpi, ""},
                                         {RegOp::QueryValue, qpi, "SymbolicLinkValue"},
                                         {RegOp::Open, "HKCR\\.qpi\\Missing", ""},
                                         {RegOp::Close, qpi, ""},
                                     }));
    // ClearCalls empties the record without touching keys or values.
    store.ClearCalls();
    EXPECT_TRUE(store.Calls().empty());
}

// Whichever root a key is made under, the record names it by its short form, and KeyExists takes
// the same spelling back.
TEST(MemoryCalls, NamesTheRootsByTheirShortNames) {
    MemoryRegistry store;
    const std::vector<std::pair<Key, std::string>> roots{{kClassesRoot, "HKCR\\k"},
                                                         {kCurrentUser, "HKCU\\k"},
                                                         {kLocalMachine, "HKLM\\k"},
                                                         {kUsers, "HKU\\k"}};
    for (const auto& [root, path] : roots) {
        // Cleared on each pass, so each root's record holds only its own create and close.
        store.ClearCalls();
        Key key = 0;
        ASSERT_EQ(store.CreateKey(root, "k", 0, kKeyAllAccess, &key), kErrorSuccess);
        store.CloseKey(key);
        EXPECT_EQ(Tuples(store.Calls()),
                  (std::vector<CallTuple>{{RegOp::Create, path, ""}, {RegOp::Close, path, ""}}));
        EXPECT_TRUE(store.KeyExists(path));
    }
}

// ---------------------------------------------------------------------------
// Handles.

TEST(MemoryHandles, CountsHandlesUntilTheyAreClosed) {
    MemoryRegistry store;
    Key root = 0;
    // An empty path below a predefined key returns that key itself, which is no new handle and is
    // not counted.
    ASSERT_EQ(store.OpenKey(kCurrentUser, "", 0, kKeyRead, &root), kErrorSuccess);
    EXPECT_EQ(root, kCurrentUser);
    EXPECT_EQ(store.OpenHandleCount(), 0u) << "a predefined key is no new handle";

    Key created = 0;
    Key opened = 0;
    ASSERT_EQ(store.CreateKey(kCurrentUser, "k", 0, kKeyAllAccess, &created), kErrorSuccess);
    // K opens the key created as k: names match without case, and each open still counts as a
    // handle of its own.
    ASSERT_EQ(store.OpenKey(kCurrentUser, "K", 0, kKeyRead, &opened), kErrorSuccess);
    for (const Key key : {created, opened}) {
        EXPECT_NE(key, 0u);
        EXPECT_LT(key, 0x10000u) << "a small number, far from the predefined keys";
    }
    EXPECT_EQ(store.OpenHandleCount(), 2u);
    // Deleting the key leaves both handles counted; they go only when each is closed.
    ASSERT_EQ(store.DeleteKey(kCurrentUser, "k"), kErrorSuccess);
    EXPECT_EQ(store.OpenHandleCount(), 2u) << "handles of a deleted key stay open";
    EXPECT_EQ(store.CloseKey(created), kErrorSuccess);
    EXPECT_EQ(store.OpenHandleCount(), 1u);
    EXPECT_EQ(store.CloseKey(opened), kErrorSuccess);
    // Closing the same handle twice gives kErrorInvalidHandle and leaves the count as it was.
    EXPECT_EQ(store.CloseKey(opened), kErrorInvalidHandle);
    EXPECT_EQ(store.OpenHandleCount(), 0u);
    {
        TRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey("Software", true));
        EXPECT_EQ(store.OpenHandleCount(), 1u);
        ASSERT_TRUE(reg.OpenKey("Sub", true));
        EXPECT_EQ(store.OpenHandleCount(), 1u) << "the key it replaced is closed";
    }
    EXPECT_EQ(store.OpenHandleCount(), 0u) << "closed with the registry object";
}

// ---------------------------------------------------------------------------
// The direct view.

TEST(MemoryView, PutAndGetValuesAndStrings) {
    MemoryRegistry store;
    store.PutString("HKCR\\.qpi", "", "QuorvenProject");
    // The fourth argument sets the string's type; without it PutString stores REG_SZ with a
    // terminating zero, as the next expectation shows.
    store.PutString("HKCR\\.qpi", "Path", "%TEMP%", kRegExpandSz);
    store.PutValue("HKCR\\.qpi", "Size", RegValue{kRegDword, {1, 0, 0, 0}});
    // Raw data carries no terminating zero; GetString takes all of it as the text.
    store.PutValue("HKCR\\.qpi", "Raw", RegValue{kRegSz, {'a', 'b'}});

    EXPECT_EQ(store.GetValue("HKCR\\.qpi", ""), (RegValue{kRegSz,
                                                          {'Q', 'u', 'o', 'r', 'v', 'e', 'n', 'P',
                                                           'r', 'o', 'j', 'e', 'c', 't', 0}}));
    // With only a path, GetString reads the default value; the long root name and another case
    // reach the same key.
    EXPECT_EQ(store.GetString("HKEY_CLASSES_ROOT\\.QPI"), "QuorvenProject");
    EXPECT_EQ(store.GetString("HKCR\\.qpi", "path"), "%TEMP%");
    EXPECT_EQ(store.GetString("HKCR\\.qpi", "Raw"), "ab") << "data without its zero taken whole";
    EXPECT_EQ(store.GetString("HKCR\\.qpi", "Size"), std::nullopt) << "not a string";
    EXPECT_EQ(store.GetString("HKCR\\.qpi", "Missing"), std::nullopt);
    EXPECT_EQ(store.GetValue("HKCR\\Missing", ""), std::nullopt);

    // What the view stores, the API reads.
    Key key = 0;
    ASSERT_EQ(store.OpenKey(kClassesRoot, ".qpi", 0, kKeyRead, &key), kErrorSuccess);
    std::uint8_t buffer[8] = {};
    std::uint32_t type = 0;
    std::uint32_t size = sizeof buffer;
    // SIZE finds the value stored as Size: value names match without case.
    EXPECT_EQ(store.QueryValue(key, "SIZE", &type, buffer, &size), kErrorSuccess);
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buffer[0], 1);
    store.CloseKey(key);
}

TEST(MemoryView, KeysPathsAndSeparateRoots) {
    MemoryRegistry store;
    // AddKey creates every missing key on the path, so HKCR\Same and HKCR\Same\Deep exist too.
    store.AddKey("HKCR\\Same\\Deep\\Er");
    EXPECT_TRUE(store.KeyExists("HKCR"));
    EXPECT_TRUE(store.KeyExists("hkcr\\same\\DEEP"));
    EXPECT_TRUE(store.KeyExists("HKEY_CLASSES_ROOT\\Same\\Deep\\Er"));
    EXPECT_FALSE(store.KeyExists("HKCU\\Same"));
    EXPECT_FALSE(store.KeyExists("HKLM\\Same"));
    EXPECT_FALSE(store.KeyExists("HKU\\Same"));
    Key key = 0;
    EXPECT_EQ(store.OpenKey(kCurrentUser, "Same", 0, kKeyRead, &key), kErrorFileNotFound);

    // A path that names no root, an unknown root, an empty path or a root name with extra letters
    // is refused with std::invalid_argument, by the view and by its queries alike.
    for (const std::string path : {"Nowhere\\x", "HKXX", "", "HKCRX\\Same"}) {
        EXPECT_THROW(store.AddKey(path), std::invalid_argument) << path;
        EXPECT_THROW(store.KeyExists(path), std::invalid_argument) << path;
    }
}

TEST(MemoryView, SubKeyNamesInTheOrderTheRegistryListsThem) {
    MemoryRegistry store;
    for (const std::string name : {"zeta", "Beta", "_x", "alpha", ".qpi"}) {
        store.AddKey("HKCU\\Parent\\" + name);
    }
    // The order ignores case, alpha before Beta, and puts .qpi and _x ahead of the letters,
    // whatever order the keys were added in.
    EXPECT_EQ(store.SubKeyNames("HKCU\\parent"),
              (std::vector<std::string>{".qpi", "_x", "alpha", "Beta", "zeta"}));
    EXPECT_TRUE(store.SubKeyNames("HKCU\\Missing").empty());
}

TEST(MemoryView, DumpGivesSortedLinesOfKeysAndValues) {
    MemoryRegistry store;
    store.PutString("HKCR\\.qpi", "", "Go");
    store.PutValue("HKCR\\.qpi\\Sub", "Size", RegValue{kRegDword, {1, 0, 0, 0}});
    // SIZE replaces the Size value: the name matches without case, the stored name Size stays, and
    // the type and data become 3 and AB.
    store.PutValue("HKCR\\.qpi\\Sub", "SIZE", RegValue{kRegBinary, {0xAB}});
    store.AddKey("HKCR\\Empty");
    store.AddKey("HKCU\\Elsewhere");
    // Lines sort as plain strings, so HKCR\.qpi\Sub comes before HKCR\.qpi\[] since S sorts before
    // [; the default value Go is written as type 1 and bytes 47 6F 00, its zero included.
    EXPECT_EQ(store.Dump(), (std::vector<std::string>{
                                "HKCR\\.qpi",
                                "HKCR\\.qpi\\Sub",
                                "HKCR\\.qpi\\Sub\\[Size] = 3:ab",
                                "HKCR\\.qpi\\[] = 1:476f00",
                                "HKCR\\Empty",
                            }));
    // With a path, Dump lists that key's values and the keys below it, not the key's own line; a
    // root with nothing below gives no lines.
    EXPECT_EQ(store.Dump("HKEY_CURRENT_USER"), std::vector<std::string>{"HKCU\\Elsewhere"});
    EXPECT_EQ(store.Dump("HKCR\\.qpi\\Sub"),
              std::vector<std::string>{"HKCR\\.qpi\\Sub\\[Size] = 3:ab"});
    EXPECT_TRUE(store.Dump("HKLM").empty());
}

TEST(MemoryView, RemoveKeyTreeDeletesEverythingBelowAndOpenHandlesSeeIt) {
    MemoryRegistry store;
    store.PutString("HKCR\\.qpi\\Sub\\Deeper", "", "x");
    store.AddKey("HKCR\\.qpiX");
    Key sub = 0;
    ASSERT_EQ(store.OpenKey(kClassesRoot, ".qpi\\Sub", 0, kKeyRead, &sub), kErrorSuccess);
    // Removal matches without case and takes the whole tree below .qpi, but not .qpiX, whose name
    // only begins the same way.
    store.RemoveKeyTree("HKCR\\.QPI");
    EXPECT_FALSE(store.KeyExists("HKCR\\.qpi"));
    EXPECT_TRUE(store.KeyExists("HKCR\\.qpiX"));
    std::uint32_t count = 0;
    // A handle still open on a removed key gets kErrorKeyDeleted from queries, yet can be closed
    // normally.
    EXPECT_EQ(store.QueryInfoKey(sub, &count, nullptr), kErrorKeyDeleted);
    EXPECT_EQ(store.CloseKey(sub), kErrorSuccess);
    // Removing a missing key does nothing, and removing a root empties it while the root itself
    // stays.
    store.RemoveKeyTree("HKCR\\Missing");
    store.RemoveKeyTree("HKCR");
    EXPECT_TRUE(store.Dump().empty());
    EXPECT_TRUE(store.KeyExists("HKCR"));
}

// ---------------------------------------------------------------------------
// Size: a test may build many keys and list thousands of siblings.

TEST(MemoryScale, TenThousandKeysAndFiveThousandSiblings) {
    MemoryRegistry store;
    TRegistry reg(store);
    reg.SetRootKey(kClassesRoot);
    // Ten thousand keys in a hundred groups of a hundred: Group is i / 100, so Key4200 through
    // Key4299 land in Group42.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(reg.OpenKey(
            "\\Tree\\Group" + std::to_string(i / 100) + "\\Key" + std::to_string(i), true));
    }
    // Added in descending order through the view; adding 100000 keeps every name at six digits, so
    // string order matches numeric order.
    for (int i = 4999; i >= 0; --i) {
        store.AddKey("HKCR\\." + std::to_string(100000 + i));
    }
    reg.CloseKey();
    // After CloseKey the listing is of the root: the 5000 siblings plus Tree, which sorts after
    // every name that starts with a dot.
    const auto names = reg.GetKeyNames();
    ASSERT_EQ(names.size(), 5001u);
    EXPECT_EQ(names.front(), ".100000");
    EXPECT_EQ(names[4999], ".104999");
    EXPECT_EQ(names.back(), "Tree");
    ASSERT_TRUE(reg.OpenKey("Tree\\Group42", false));
    EXPECT_EQ(reg.GetKeyNames().size(), 100u);
    // The one handle is Group42's, held by reg; every key opened during the build was closed when
    // the next one replaced it.
    EXPECT_EQ(store.OpenHandleCount(), 1u);
}

} // namespace
} // namespace tarvex::conformance
