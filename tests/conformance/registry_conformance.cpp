/*
 * Defines the helpers of a parameterized conformance suite and its tests, which run one set of
 * checks on keys, values, link keys, name folding, code-page conversion and TRegistry against each
 * backend the parameter names. SetUp makes the backend through the parameter's make and creates a
 * scratch key of the test's own below the parameter's root. TearDown closes that key and deletes
 * its whole tree, link keys as themselves. Open, Create and OpenLink wrap each handle in a
 * UniqueKey that closes through api_, so the backend must outlive every Opened. Each test builds
 * only below Scratch(), so TearDown removes whatever it made.
 */
#include "tests/conformance/registry_conformance.h"

#include "platform/wtf8.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace tarvex::conformance {

using namespace tarvex::reg;

// GoogleTest calls this to name each instantiation, so the backend's name becomes the suffix of
// every test name, as in "CreateMakesAKeyAndOpenFindsIt/Win32"; the name must therefore be made of
// characters GoogleTest takes in a test name.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param.name;
}

// GoogleTest uses this overload to print a Backend parameter in its messages, so a failure shows
// the backend's name rather than the raw bytes of the struct.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// Each char becomes one byte, embedded zeros included, and no zero is added after the text:
// callers that want a terminating zero build the string with an explicit size, as
// std::string("one", 4) gives the four bytes o, n, e, 0.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

void ConformanceTest::SetUp() {
    // The backend is made first: Create below, every KeyCloser and every Api() call of the test
    // work through api_.
    api_ = GetParam().make();
    // A name of its own for each test, so that a key left over from an
    // interrupted run never meets a later one.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterized test's name holds a '/', as in "Test/Win32"; both separators become '_' so
    // the name stays one key name and never turns into a path of two keys.
    for (char& c : test) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    // The random number keeps names apart across runs: "Test_Win32-123" and a key left by an
    // earlier run of the same test never meet.
    std::random_device random;
    scratchPath_ = GetParam().scratch + "\\" + test + "-" + std::to_string(random());
    // Create makes every missing key along the path, so the shared scratch key is made here too
    // when no other test's key holds it open.
    Opened scratch = Create(GetParam().root, scratchPath_);
    // A failed ASSERT here leaves scratch_ empty, and TearDown then does nothing.
    ASSERT_EQ(scratch.status, kErrorSuccess) << "scratch key " << scratchPath_;
    scratch_ = std::move(scratch.key);
}

// Runs after the test body has returned, so the Opened locals of the test have closed their
// handles by now.
void ConformanceTest::TearDown() {
    // SetUp failed before a scratch key was made: there is nothing to close or delete.
    if (scratch_.Get() == 0) {
        return;
    }
    // Release hands the handle to CloseKey so the UniqueKey never closes it a second time; it is
    // closed before the tree is deleted so that none of this test's handles is left on it.
    EXPECT_EQ(Api().CloseKey(scratch_.Release()), kErrorSuccess);
    // Deletes depth first, each link key as itself, so nothing outside the scratch tree is touched
    // through a link.
    DeleteTree(GetParam().root, scratchPath_);
    // An open that still succeeds means some key below the scratch key was not deleted.
    EXPECT_EQ(Open(GetParam().root, scratchPath_).status, kErrorFileNotFound)
        << "the scratch key outlived its test";
    // Fails while another test's scratch key is there.
    Api().DeleteKey(GetParam().root, GetParam().scratch);
}

// No options, so a link at the last name is followed. On failure the UniqueKey holds 0 and closes
// nothing; on success it closes the handle when the Opened goes out of scope.
Opened ConformanceTest::Open(Key parent, const std::string& path, std::uint32_t access) {
    Key key = 0;
    const long status = Api().OpenKey(parent, path, 0, access, &key);
    return {status, UniqueKey(status == kErrorSuccess ? key : 0, KeyCloser{api_.get()})};
}

// An existing key is opened rather than refused, so tests may call this on a path that exists
// already, as MakeKey does.
Opened ConformanceTest::Create(Key parent, const std::string& path, std::uint32_t access) {
    Key key = 0;
    const long status = Api().CreateKey(parent, path, kRegOptionNonVolatile, access, &key);
    return {status, UniqueKey(status == kErrorSuccess ? key : 0, KeyCloser{api_.get()})};
}

// With the open-link option a link at the last name is opened as itself; links before the last
// name are still followed.
Opened ConformanceTest::OpenLink(Key parent, const std::string& path, std::uint32_t access) {
    Key key = 0;
    const long status = Api().OpenKey(parent, path, kRegOptionOpenLink, access, &key);
    return {status, UniqueKey(status == kErrorSuccess ? key : 0, KeyCloser{api_.get()})};
}

// Appends the relative path to the backend's NT path of the scratch key, as in ntPath +
// "\\Target"; an empty path gives the scratch key's own NT path.
std::string ConformanceTest::NtPathBelowScratch(const std::string& path) {
    return GetParam().ntPath(Api(), Scratch()) + (path.empty() ? "" : "\\" + path);
}

// Creates the link key below the scratch key, then stores in its link value the NT path of the
// target; the target need not exist.
void ConformanceTest::MakeLink(const std::string& path, const std::string& targetPath) {
    Key key = 0;
    ASSERT_EQ(Api().CreateKey(Scratch(), path, kRegOptionCreateLink, kKeyAllAccess, &key),
              kErrorSuccess)
        << path;
    // The guard closes the link's handle when the helper returns, after the Set below has used the
    // raw key.
    const UniqueKey link(key, KeyCloser{&Api()});
    // The target's NT path, without a terminating zero: a zero would be
    // taken as part of the target's last name.
    ASSERT_EQ(Set(key, kSymbolicLinkValue, kRegLink, Bytes(NtPathBelowScratch(targetPath))),
              kErrorSuccess);
}

// An ASSERT failure returns from this helper only: the calling test goes on and fails at its next
// check.
void ConformanceTest::MakeKey(const std::string& path) {
    ASSERT_EQ(Create(Scratch(), path).status, kErrorSuccess) << path;
}

// Appends `following` to a copy of the data but passes only the data's size, so the call gets a
// buffer with a known byte just past its counted end; tests use it to show that this byte is never
// stored nor read.
long ConformanceTest::Set(Key key, const std::string& name, std::uint32_t type,
                          const std::vector<std::uint8_t>& data, std::uint8_t following) {
    std::vector<std::uint8_t> buffer = data;
    buffer.push_back(following);
    return Api().SetValue(key, name, type, buffer.data(), static_cast<std::uint32_t>(data.size()));
}

// One buffer of 4096 bytes: data is filled only on success and cut to the size the query gave; on
// any failure it stays empty, with the status telling why.
ConformanceTest::Fetched ConformanceTest::Fetch(Key key, const std::string& name) {
    Fetched fetched;
    std::vector<std::uint8_t> buffer(4096);
    auto size = static_cast<std::uint32_t>(buffer.size());
    fetched.status = Api().QueryValue(key, name, &fetched.type, buffer.data(), &size);
    if (fetched.status == kErrorSuccess) {
        buffer.resize(size);
        fetched.data = std::move(buffer);
    }
    return fetched;
}

// Lists subkeys by index from 0 until the first call that fails. That failure is expected to be
// kErrorNoMoreItems; any other status fails the test, yet the names found so far are still
// returned.
std::vector<std::string> ConformanceTest::Enumerate(Key key) {
    std::vector<std::string> names;
    for (std::uint32_t index = 0;; ++index) {
        std::string name;
        const long status = Api().EnumKey(key, index, &name);
        if (status != kErrorSuccess) {
            EXPECT_EQ(status, kErrorNoMoreItems);
            return names;
        }
        names.push_back(name);
    }
}

// Recursive delete of one key and everything below it; a missing key is no error, so a tree
// deleted already, or never made, ends quietly.
void ConformanceTest::DeleteTree(Key parent, const std::string& path) {
    {
        // A link is deleted itself, never followed into its target.
        Opened key = OpenLink(parent, path);
        // Nothing to delete here: the key is missing or cannot be opened.
        if (key.status != kErrorSuccess) {
            return;
        }
        // Enumerate is read through the open handle, and each child is deleted by its name below
        // that handle.
        for (const std::string& name : Enumerate(key.key.Get())) {
            DeleteTree(key.key.Get(), name);
        }
    }
    // The inner scope has closed the key's handle before its own delete, so no handle of this
    // helper is left on a key being deleted.
    EXPECT_EQ(Api().DeleteKey(parent, path), kErrorSuccess) << path;
}

namespace {

// Byte laid into buffers before a query, so any byte the call writes, or leaves alone, past the
// data can be told apart.
const std::uint8_t kFill = 0xEE;

// The WTF-8 spelling of one code point, or of one lone surrogate, between
// two texts.
std::string Spelled(char32_t code, std::string before = "", const std::string& after = "") {
    // For example Spelled(0xD800, "V", "x") is "V", the three WTF-8 bytes of that lone surrogate,
    // then "x".
    AppendWtf8(code, &before);
    return before + after;
}

// ---------------------------------------------------------------------------
// Keys: open, create, close, names, paths.

TEST_P(RegistryConformance, CreateMakesAKeyAndOpenFindsIt) {
    // Creating one key below the scratch key: the handle must be nonzero and no predefined key.
    Opened created = Create(Scratch(), "Key");
    ASSERT_EQ(created.status, kErrorSuccess);
    EXPECT_NE(created.key.Get(), 0u);
    EXPECT_FALSE(IsPredefinedKey(created.key.Get()));
    // "one" with its zero counted: four bytes.
    ASSERT_EQ(Set(created.key.Get(), "v", kRegSz, Bytes(std::string("one", 4))), kErrorSuccess);

    Opened opened = Open(Scratch(), "Key", kKeyRead);
    ASSERT_EQ(opened.status, kErrorSuccess);
    // Two handles to one key differ, and the second sees the first one's value.
    EXPECT_NE(opened.key.Get(), created.key.Get()) << "every open hands out a handle of its own";
    EXPECT_EQ(Fetch(opened.key.Get(), "v").data, Bytes(std::string("one", 4)));

    // A second Create on the name opens the same key: its value is there and the listing shows one
    // key, not two.
    Opened again = Create(Scratch(), "Key");
    ASSERT_EQ(again.status, kErrorSuccess) << "creating an existing key opens it";
    EXPECT_EQ(Fetch(again.key.Get(), "v").data, Bytes(std::string("one", 4)));
    EXPECT_EQ(Enumerate(Scratch()), std::vector<std::string>{"Key"});
}

TEST_P(RegistryConformance, OpenOfAMissingKeyFindsNothingAndCreatesNothing) {
    MakeKey("Key");
    // "Ke" is a prefix of the key and "Key2" extends it: names match whole, never by prefix.
    for (const std::string path : {"Missing", "Missing\\Key", "Key\\Missing", "Ke", "Key2"}) {
        Opened opened = Open(Scratch(), path);
        EXPECT_EQ(opened.status, kErrorFileNotFound) << path;
        EXPECT_EQ(opened.key.Get(), 0u);
    }
    // A failed open made no key along any of these paths.
    EXPECT_EQ(Enumerate(Scratch()), std::vector<std::string>{"Key"});
}

TEST_P(RegistryConformance, CreateMakesEveryMissingKeyAlongThePath) {
    MakeKey("a");
    // Only "a" exists; the three keys below it come into being in one call.
    Opened deepest = Create(Scratch(), "a\\b\\c\\d");
    ASSERT_EQ(deepest.status, kErrorSuccess);
    EXPECT_EQ(Enumerate(Scratch()), std::vector<std::string>{"a"});
    const std::vector<std::pair<std::string, std::vector<std::string>>> levels{
        {"a", {"b"}}, {"a\\b", {"c"}}, {"a\\b\\c", {"d"}}, {"a\\b\\c\\d", {}}};
    // Each level lists exactly the next key on the path, and the deepest has none.
    for (const auto& [path, subkeys] : levels) {
        Opened level = Open(Scratch(), path);
        ASSERT_EQ(level.status, kErrorSuccess) << path;
        EXPECT_EQ(Enumerate(level.key.Get()), subkeys) << path;
    }
}

TEST_P(RegistryConformance, NamesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith) {
    // Made with mixed case; the lookups below use other cases of the same names.
    MakeKey("CaseKey\\Inner");
    for (const std::string path : {"casekey", "CASEKEY\\inner", "cAsEkEy\\INNER"}) {
        EXPECT_EQ(Open(Scratch(), path).status, kErrorSuccess) << path;
    }
    // This path folds onto CaseKey\Inner, so only New is made, and the listings keep the case the
    // keys were first created with.
    MakeKey("CASEKEY\\INNER\\New");
    EXPECT_EQ(Enumerate(Scratch()), std::vector<std::string>{"CaseKey"});
    Opened key = Open(Scratch(), "casekey");
    EXPECT_EQ(Enumerate(key.key.Get()), std::vector<std::string>{"Inner"});

    // Value names fold too: the second Set with "NAME" replaces the value set as "Name", and
    // "name" reads it.
    ASSERT_EQ(Set(key.key.Get(), "Name", kRegSz, Bytes(std::string("one", 4))), kErrorSuccess);
    ASSERT_EQ(Set(key.key.Get(), "NAME", kRegSz, Bytes(std::string("two", 4))), kErrorSuccess);
    EXPECT_EQ(Fetch(key.key.Get(), "name").data, Bytes(std::string("two", 4)));
}

// Key names are counted: a zero character is part of a name, which reaches
// exactly its own key, never the key that the text before the zero spells
// (the parent, for a name that begins with one). Value names stay C
// strings, ending at their first zero.
TEST_P(RegistryConformance, KeyNamesAreCountedWithTheirZeroCharacters) {
    // Three names with a zero: alone, first, and inside; "Zero" is the text before the inner zero,
    // so a name cut at the zero would reach that key.
    const std::string onlyZero("\0", 1);
    const std::string zeroFirst("\0evil", 5);
    const std::string zeroInside("Zero\0Rest", 9);
    MakeKey("Zero");
    for (const std::string& name : {onlyZero, zeroFirst, zeroInside}) {
        Opened made = Create(Scratch(), name);
        ASSERT_EQ(made.status, kErrorSuccess);
        // Each key's default value holds its own name and a zero, so a later open shows exactly
        // which key it reached.
        ASSERT_EQ(Set(made.key.Get(), "", kRegSz, Bytes(name + '\0')), kErrorSuccess);
    }
    // The scratch key gets a value of its own, to show later that a name starting with a zero
    // never reaches the parent.
    ASSERT_EQ(Set(Scratch(), "", kRegSz, Bytes(std::string("scratch", 8))), kErrorSuccess);
    // A zero sorts before any letter, and a name sorts before a longer one it begins: "\0" before
    // "\0evil", "Zero" before "Zero\0Rest".
    EXPECT_EQ(Enumerate(Scratch()),
              (std::vector<std::string>{onlyZero, zeroFirst, "Zero", zeroInside}));
    std::uint32_t longest = 0;
    ASSERT_EQ(Api().QueryInfoKey(Scratch(), nullptr, &longest), kErrorSuccess);
    // The longest name is counted with its zero: "Zero\0Rest" is nine characters.
    EXPECT_EQ(longest, zeroInside.size());

    // Each name opens its own key, case folded as for any name.
    for (const auto& [path, value] : std::vector<std::pair<std::string, std::string>>{
             {onlyZero, onlyZero},
             {std::string("\0EVIL", 5), zeroFirst},
             {std::string("zero\0rest", 9), zeroInside},
             {"Zero", ""}}) {
        Opened key = Open(Scratch(), path);
        ASSERT_EQ(key.status, kErrorSuccess) << Enumerate(Scratch()).size();
        EXPECT_EQ(Fetch(key.key.Get(), "").data,
                  value.empty() ? std::vector<std::uint8_t>{} : Bytes(value + '\0'));
        EXPECT_EQ(Fetch(key.key.Get(), "").status, value.empty() ? kErrorFileNotFound : 0);
    }
    // Text after the zero must match as well, and two zeros are not the one-zero name.
    EXPECT_EQ(Open(Scratch(), std::string("Zero\0Other", 10)).status, kErrorFileNotFound);
    EXPECT_EQ(Open(Scratch(), std::string("\0\0", 2)).status, kErrorFileNotFound);
    // The open-link path takes names with zeros the same way.
    EXPECT_EQ(OpenLink(Scratch(), zeroFirst).status, kErrorSuccess);

    // Paths through such names, and keys below them.
    MakeKey(zeroFirst + "\\Child");
    {
        Opened parent = Open(Scratch(), zeroFirst);
        ASSERT_EQ(parent.status, kErrorSuccess);
        EXPECT_EQ(Enumerate(parent.key.Get()), std::vector<std::string>{"Child"});
        EXPECT_EQ(Open(parent.key.Get(), "child").status, kErrorSuccess);
    }
    // A key with a subkey cannot be deleted; it goes once its child is gone.
    EXPECT_EQ(Api().DeleteKey(Scratch(), zeroFirst), kErrorAccessDenied) << "it has a subkey";
    EXPECT_EQ(Api().DeleteKey(Scratch(), zeroFirst + "\\child"), kErrorSuccess);
    EXPECT_EQ(Api().DeleteKey(Scratch(), zeroFirst), kErrorSuccess);
    EXPECT_EQ(Api().DeleteKey(Scratch(), onlyZero), kErrorSuccess);
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{"Zero", zeroInside}));
    // Deleting a name that starts with a zero deleted only its own key, never the parent the text
    // before the zero spells.
    EXPECT_EQ(Fetch(Scratch(), "").data, Bytes(std::string("scratch", 8))) << "the parent stays";

    // A name that begins with a zero counts from an open key only.
    EXPECT_EQ(Open(GetParam().root, onlyZero).status, kErrorInvalidParameter);
    EXPECT_EQ(Create(GetParam().root, zeroFirst + "\\x").status, kErrorInvalidParameter);
    EXPECT_EQ(Open(GetParam().root, ScratchPath() + "\\" + zeroInside).status, kErrorSuccess);

    // Value names end at their first zero.
    ASSERT_EQ(Set(Scratch(), std::string("v\0w", 3), kRegSz, Bytes(std::string("x", 2))),
              kErrorSuccess);
    EXPECT_EQ(Fetch(Scratch(), "v").data, Bytes(std::string("x", 2)));
}

TEST_P(RegistryConformance, AnEmptyPathOpensTheSameKeyAgain) {
    ASSERT_EQ(Set(Scratch(), "v", kRegSz, Bytes(std::string("x", 2))), kErrorSuccess);
    // The same checks for OpenKey and CreateKey with an empty path.
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "CreateKey" : "OpenKey");
        Opened again = create ? Create(Scratch(), "") : Open(Scratch(), "");
        ASSERT_EQ(again.status, kErrorSuccess);
        // An empty path still opens a second handle on the same key, never the same handle.
        EXPECT_NE(again.key.Get(), Scratch()) << "a new handle";
        EXPECT_EQ(Fetch(again.key.Get(), "v").data, Bytes(std::string("x", 2)));
        // Closing the second handle leaves the first one working.
        EXPECT_EQ(Api().CloseKey(again.key.Release()), kErrorSuccess);
        EXPECT_EQ(Fetch(Scratch(), "v").status, kErrorSuccess) << "the first handle stays open";
    }
    EXPECT_TRUE(Enumerate(Scratch()).empty()) << "nothing created";

    // A predefined key opened with an empty path comes back as itself.
    Opened root = Open(GetParam().root, "", kKeyRead);
    ASSERT_EQ(root.status, kErrorSuccess);
    EXPECT_EQ(root.key.Get(), GetParam().root);
}

TEST_P(RegistryConformance, EmptyNamesInAPathAreSkippedAndALeadingSeparatorIsRefused) {
    MakeKey("x\\y");
    struct Case {
        std::string path;
        long status;
    };
    // Empty names between, and at the end of, a path are skipped; a leading separator is refused
    // even when the rest names a missing key, so that check comes before any lookup.
    const std::vector<Case> cases{
        {"x\\y", kErrorSuccess},         {"x\\\\y", kErrorSuccess},
        {"x\\y\\", kErrorSuccess},       {"x\\", kErrorSuccess},
        {"x\\\\\\y\\\\", kErrorSuccess}, {"\\x", kErrorBadPathname},
        {"\\", kErrorBadPathname},       {"\\\\x", kErrorBadPathname},
        {"\\x\\y", kErrorBadPathname},   {"\\missing", kErrorBadPathname},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Open(Scratch(), c.path).status, c.status) << "OpenKey " << c.path;
        EXPECT_EQ(Create(Scratch(), c.path).status, c.status) << "CreateKey " << c.path;
    }
    // Doubled and trailing separators in a create make just "m" and "m\n".
    EXPECT_EQ(Create(Scratch(), "m\\\\n\\").status, kErrorSuccess);
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{"m", "x"}));
    // DeleteKey follows the same rules: a leading separator is refused, extra ones are skipped.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "\\m\\n"), kErrorBadPathname);
    EXPECT_EQ(Api().DeleteKey(Scratch(), "m\\\\n\\"), kErrorSuccess);
    EXPECT_EQ(Open(Scratch(), "m\\n").status, kErrorFileNotFound);
}

// The documented limit is 255 characters; the W calls take one more.
TEST_P(RegistryConformance, KeyNamesOfTheLongestLengthAreTakenListedWholeAndLongerOnesRefused) {
    // For example with 255 as the documented length, names of 255 and of 256 characters are both
    // taken, and 257 is refused.
    const std::string documented(kMaxKeyNameLength, 'n');
    const std::string longest(kMaxKeyNameLength + 1, 'm');
    EXPECT_EQ(Create(Scratch(), documented).status, kErrorSuccess);
    EXPECT_EQ(Create(Scratch(), longest).status, kErrorSuccess);
    // Listed whole, ordered by their folded names, 'M' before 'N'.
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{longest, documented}));
    std::uint32_t maxLength = 0;
    ASSERT_EQ(Api().QueryInfoKey(Scratch(), nullptr, &maxLength), kErrorSuccess);
    // The longest subkey name is reported as one past the documented length.
    EXPECT_EQ(maxLength, kMaxKeyNameLength + 1);
    // The longest name also opens in other case.
    EXPECT_EQ(Open(Scratch(), std::string(kMaxKeyNameLength + 1, 'M')).status, kErrorSuccess);
    // One character more is refused as an invalid parameter by Create and Open alike.
    EXPECT_EQ(Create(Scratch(), std::string(kMaxKeyNameLength + 2, 'n')).status,
              kErrorInvalidParameter);
    EXPECT_EQ(Open(Scratch(), std::string(kMaxKeyNameLength + 2, 'n')).status,
              kErrorInvalidParameter);
}

TEST_P(RegistryConformance, AClosedOrUnknownHandleIsInvalid) {
    Opened key = Create(Scratch(), "Key");
    ASSERT_EQ(key.status, kErrorSuccess);
    // The handle value is kept past its close, so each call below is made with a stale handle.
    const Key closed = key.key.Get();
    ASSERT_EQ(Api().CloseKey(key.key.Release()), kErrorSuccess);

    // A closed handle and the zero handle: every call reports an invalid handle, CloseKey too, so
    // a second close is reported.
    for (const Key handle : {closed, Key{0}}) {
        SCOPED_TRACE(handle);
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        std::uint32_t count = 0;
        std::string name;
        Key result = 0;
        const std::uint8_t byte = 0;
        EXPECT_EQ(Api().QueryValue(handle, "", &type, nullptr, &size), kErrorInvalidHandle);
        EXPECT_EQ(Api().SetValue(handle, "", kRegBinary, &byte, 1), kErrorInvalidHandle);
        EXPECT_EQ(Api().QueryInfoKey(handle, &count, &size), kErrorInvalidHandle);
        EXPECT_EQ(Api().EnumKey(handle, 0, &name), kErrorInvalidHandle);
        EXPECT_EQ(Api().OpenKey(handle, "", 0, kKeyRead, &result), kErrorInvalidHandle);
        EXPECT_EQ(Api().CreateKey(handle, "x", 0, kKeyAllAccess, &result), kErrorInvalidHandle);
        EXPECT_EQ(Api().DeleteKey(handle, "x"), kErrorInvalidHandle);
        EXPECT_EQ(Api().CloseKey(handle), kErrorInvalidHandle);
    }
    // Closing a predefined key does nothing.
    EXPECT_EQ(Api().CloseKey(GetParam().root), kErrorSuccess);
    EXPECT_EQ(Open(GetParam().root, ScratchPath()).status, kErrorSuccess);
}

// ---------------------------------------------------------------------------
// Values.

struct TypedData {
    // A value's registry type code and its raw bytes, as given to SetValue.
    std::uint32_t type;
    std::vector<std::uint8_t> data;
};

TEST_P(RegistryConformance, QueryValueGivesTypeAndSizeAndAsksForRoomWhenTheBufferIsSmall) {
    // One value of each type; each has data, since room length - 1 below would wrap round for an
    // empty value.
    const std::vector<TypedData> values{
        {kRegSz, Bytes(std::string("abc", 4))},
        {kRegExpandSz, Bytes(std::string("%TEMP%", 7))},
        {kRegMultiSz, Bytes(std::string("a\0b\0", 5))},
        {kRegBinary, {0, 1, 2}},
        {kRegDword, {1, 0, 0, 0}},
        {kRegQword, {1, 2, 3, 4, 5, 6, 7, 8}},
        {kRegNone, {9}},
    };
    for (const TypedData& value : values) {
        SCOPED_TRACE(value.type);
        ASSERT_EQ(Set(Scratch(), "Value", value.type, value.data), kErrorSuccess);
        const auto length = static_cast<std::uint32_t>(value.data.size());

        // 99 is no type used here, so a call that left the type unwritten would show.
        std::uint32_t type = 99;
        std::uint32_t size = 0;
        // A query without a buffer gives type and size; "value" reaches "Value" by case folding.
        EXPECT_EQ(Api().QueryValue(Scratch(), "value", &type, nullptr, &size), kErrorSuccess);
        EXPECT_EQ(type, value.type);
        EXPECT_EQ(size, length);

        std::vector<std::uint8_t> buffer(length, kFill);
        // Too little room, one byte short and none at all: more data, with the size needed and the
        // type still reported. For the one-byte kRegNone value both rooms are 0.
        for (const std::uint32_t room : {length - 1, 0u}) {
            type = 99;
            size = room;
            EXPECT_EQ(Api().QueryValue(Scratch(), "Value", &type, buffer.data(), &size),
                      kErrorMoreData)
                << "room " << room;
            EXPECT_EQ(size, length) << "the size needed";
            EXPECT_EQ(type, value.type);
        }

        size = length;
        // With exactly the room needed, the bytes are the ones set.
        EXPECT_EQ(Api().QueryValue(Scratch(), "Value", &type, buffer.data(), &size), kErrorSuccess);
        EXPECT_EQ(size, length);
        EXPECT_EQ(buffer, value.data);
        // All outputs null just checks that the value exists.
        EXPECT_EQ(Api().QueryValue(Scratch(), "Value", nullptr, nullptr, nullptr), kErrorSuccess);
        // A buffer without a size is refused as an invalid parameter.
        EXPECT_EQ(Api().QueryValue(Scratch(), "Value", nullptr, buffer.data(), nullptr),
                  kErrorInvalidParameter)
            << "data without a size";
    }
}

TEST_P(RegistryConformance, MissingValuesAndTheDefaultValue) {
    MakeKey("Sub");
    std::uint32_t size = 0;
    // A new key has no default value, and its subkey named Sub is no value either.
    EXPECT_EQ(Api().QueryValue(Scratch(), "", nullptr, nullptr, &size), kErrorFileNotFound)
        << "a new key has no default value";
    EXPECT_EQ(Api().QueryValue(Scratch(), "Missing", nullptr, nullptr, &size), kErrorFileNotFound);
    EXPECT_EQ(Api().QueryValue(Scratch(), "Sub", nullptr, nullptr, &size), kErrorFileNotFound)
        << "a subkey is no value";

    // The empty name sets the default value; named and default values live side by side.
    ASSERT_EQ(Set(Scratch(), "", kRegSz, Bytes(std::string("default", 8))), kErrorSuccess);
    ASSERT_EQ(Set(Scratch(), "Named", kRegSz, Bytes(std::string("named", 6))), kErrorSuccess);
    EXPECT_EQ(Fetch(Scratch(), "").data, Bytes(std::string("default", 8)));
    EXPECT_EQ(Fetch(Scratch(), "named").data, Bytes(std::string("named", 6)));
}

TEST_P(RegistryConformance, StringDataAndItsTerminatingZero) {
    struct Case {
        std::string name;
        std::uint32_t type;
        // Case fields: `given` is counted in the size passed, `following` sits right after it in
        // the buffer, `stored` is what a query must return.
        std::vector<std::uint8_t> given; // the bytes counted in the size
        std::uint8_t following;          // the byte after them in the caller's buffer
        std::vector<std::uint8_t> stored;
    };
    const std::vector<Case> cases{
        {"zero counted", kRegSz, Bytes(std::string("abc", 4)), 0xFF, Bytes(std::string("abc", 4))},
        // Exactly the bytes of the size are stored: a zero that follows them
        // in the caller's buffer is never read.
        {"zero after the size", kRegSz, Bytes("abc"), 0, Bytes("abc")},
        {"no zero", kRegSz, Bytes("abc"), 'd', Bytes("abc")},
        {"expand zero after the size", kRegExpandSz, Bytes("%PATH%"), 0, Bytes("%PATH%")},
        {"expand no zero", kRegExpandSz, Bytes("%PATH%"), 'x', Bytes("%PATH%")},
        {"binary zero after the size", kRegBinary, Bytes("abc"), 0, Bytes("abc")},
        {"two zeros", kRegSz, Bytes(std::string("ab\0", 4)), 0xFF, Bytes(std::string("ab\0", 4))},
        {"only the zero", kRegSz, {0}, 0xFF, {0}},
        {"empty", kRegSz, {}, 0, {}},
        // UTF-8 sizes: two bytes for e-acute, three for the euro sign, four
        // (two UTF-16 units) for U+1F600.
        {"non-ASCII", kRegSz, Bytes(std::string("\u00e9\u20ac\U0001F600", 10)), 0xFF,
         Bytes(std::string("\u00e9\u20ac\U0001F600", 10))},
        {"multi string", kRegMultiSz, Bytes(std::string("\u00e9\0b\0", 6)), 0xFF,
         Bytes(std::string("\u00e9\0b\0", 6))},
        // An unpaired surrogate is one unit of the registry's text like any
        // other, in its three WTF-8 bytes, before or after a zero.
        {"a lone surrogate", kRegSz, Bytes(std::string("a\xED\xA0\x80z", 6)), 0xFF,
         Bytes(std::string("a\xED\xA0\x80z", 6))},
        {"a lone surrogate after the zero", kRegSz, Bytes(std::string("Qu\0\xED\xB0\x80\0", 7)),
         0xFF, Bytes(std::string("Qu\0\xED\xB0\x80\0", 7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set appends `following` past the counted size, so a stored byte that equals it shows it
        // was read.
        ASSERT_EQ(Set(Scratch(), "s", c.type, c.given, c.following), kErrorSuccess);
        std::uint32_t size = 0;
        ASSERT_EQ(Api().QueryValue(Scratch(), "s", nullptr, nullptr, &size), kErrorSuccess);
        // The size alone is the stored size, zeros counted as given.
        EXPECT_EQ(size, c.stored.size());

        // Sixteen bytes hold the largest case, ten bytes, with room past it to see what the query
        // writes.
        std::vector<std::uint8_t> buffer(16, kFill);
        std::uint32_t type = 0;
        size = static_cast<std::uint32_t>(buffer.size());
        ASSERT_EQ(Api().QueryValue(Scratch(), "s", &type, buffer.data(), &size), kErrorSuccess);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.stored.size());
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size), c.stored)
            << "stored as given, never expanded";
        // Fetched into a larger buffer, string data without its zero gets
        // one after it; nothing else is written past the data.
        const bool endsWithoutZero =
            c.type != kRegBinary && !c.stored.empty() && c.stored.back() != 0;
        EXPECT_EQ(buffer[size], endsWithoutZero ? 0 : kFill);
    }
}

TEST_P(RegistryConformance, ValuesWithoutDataKeepTheirType) {
    for (const std::uint32_t type : {kRegSz, kRegExpandSz, kRegDword, kRegBinary, kRegNone}) {
        SCOPED_TRACE(type);
        // Null data with size 0 stores an empty value of each type.
        ASSERT_EQ(Api().SetValue(Scratch(), "Empty", type, nullptr, 0), kErrorSuccess);
        std::uint32_t stored = 99;
        std::uint32_t size = 99;
        // Sentinels of 99 show that both type and size are written: the given type and 0.
        EXPECT_EQ(Api().QueryValue(Scratch(), "Empty", &stored, nullptr, &size), kErrorSuccess);
        EXPECT_EQ(stored, type);
        EXPECT_EQ(size, 0u);
    }
}

TEST_P(RegistryConformance, SetValueReplacesTypeAndData) {
    // The first Set makes a DWORD; the second, by another case of the name, replaces its type and
    // data.
    ASSERT_EQ(Set(Scratch(), "v", kRegDword, {7, 0, 0, 0}), kErrorSuccess);
    ASSERT_EQ(Set(Scratch(), "V", kRegSz, Bytes(std::string("x", 2))), kErrorSuccess);
    const Fetched fetched = Fetch(Scratch(), "v");
    EXPECT_EQ(fetched.type, kRegSz);
    EXPECT_EQ(fetched.data, Bytes(std::string("x", 2)));
}

// ---------------------------------------------------------------------------
// Listing and deleting keys.

TEST_P(RegistryConformance, SubkeysAreListedByNameWithCaseIgnored) {
    // U+10000 is two UTF-16 units, a high then a low surrogate.
    const std::string pastThePlane = "\U00010000"; // a surrogate pair: D800 DC00
    // Made in no order, to show the listing sorts by itself.
    const std::vector<std::string> made{"zeta",
                                        "Alpha",
                                        "_under",
                                        "beta",
                                        ".qpi",
                                        "a",
                                        "B",
                                        "[x",
                                        "~t",
                                        "0num",
                                        "Quorven Project",
                                        "a1",
                                        "\u0100",
                                        "\u00FF",
                                        "\uE000",
                                        pastThePlane,
                                        Spelled(0xD800),
                                        "\u03F4",
                                        "\u0398"};
    for (const std::string& name : made) {
        MakeKey(name);
    }
    // Letters compare as lower case, so "_" and "[" come before them, and
    // y-diaeresis (U+00FF) before A-macron (U+0100, lower case U+0101),
    // though its capital is U+0178. A capital without a lower case of its
    // own (theta symbol, U+03F4) is itself. Names compare by UTF-16 unit:
    // the surrogate pair comes before U+E000, after the lone surrogate it
    // begins with.
    const std::vector<std::string> listed{".qpi",
                                          "0num",
                                          "[x",
                                          "_under",
                                          "a",
                                          "a1",
                                          "Alpha",
                                          "B",
                                          "beta",
                                          "Quorven Project",
                                          "zeta",
                                          "~t",
                                          "\u00FF",
                                          "\u0100",
                                          "\u0398",
                                          "\u03F4",
                                          Spelled(0xD800),
                                          pastThePlane,
                                          "\uE000"};
    // The listing is sorted, whatever the order of creation.
    EXPECT_EQ(Enumerate(Scratch()), listed);

    std::uint32_t count = 0;
    std::uint32_t longest = 0;
    ASSERT_EQ(Api().QueryInfoKey(Scratch(), &count, &longest), kErrorSuccess);
    EXPECT_EQ(count, listed.size());
    // The longest name counts UTF-16 units: "Quorven Project" has 15, more than the two units of
    // the pair.
    EXPECT_EQ(longest, std::string("Quorven Project").size());
    std::string name = "unchanged";
    // Any index at or past the count, even far past it, gives no more items.
    EXPECT_EQ(Api().EnumKey(Scratch(), count, &name), kErrorNoMoreItems);
    EXPECT_EQ(Api().EnumKey(Scratch(), count + 100, &name), kErrorNoMoreItems);
}

TEST_P(RegistryConformance, DeleteKeyRefusesAKeyWithSubkeysAndDeletesOneWithout) {
    MakeKey("p\\c1");
    MakeKey("p\\c2");
    // A key with subkeys is refused and stays, both children with it.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "p"), kErrorAccessDenied);
    {
        Opened p = Open(Scratch(), "p");
        ASSERT_EQ(p.status, kErrorSuccess) << "still there";
        EXPECT_EQ(Enumerate(p.key.Get()), (std::vector<std::string>{"c1", "c2"}));
    }
    EXPECT_EQ(Api().DeleteKey(Scratch(), "p\\c1"), kErrorSuccess);
    // Paths in DeleteKey fold case like any other.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "P\\C2"), kErrorSuccess);
    EXPECT_EQ(Api().DeleteKey(Scratch(), "p"), kErrorSuccess);
    EXPECT_EQ(Open(Scratch(), "p").status, kErrorFileNotFound);
    // Deleting it again, or below a missing key, finds nothing.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "p"), kErrorFileNotFound);
    EXPECT_EQ(Api().DeleteKey(Scratch(), "missing\\x"), kErrorFileNotFound);
    EXPECT_TRUE(Enumerate(Scratch()).empty());
}

TEST_P(RegistryConformance, DeleteKeyWithAnEmptyPathDeletesTheKeyOfTheHandle) {
    Opened self = Create(Scratch(), "Self");
    ASSERT_EQ(self.status, kErrorSuccess);
    // An empty path deletes the key of the handle given.
    EXPECT_EQ(Api().DeleteKey(self.key.Get(), ""), kErrorSuccess);
    EXPECT_EQ(Open(Scratch(), "Self").status, kErrorFileNotFound);
    // A predefined root is refused.
    EXPECT_EQ(Api().DeleteKey(GetParam().root, ""), kErrorAccessDenied) << "a root stays";
}

TEST_P(RegistryConformance, AHandleOfADeletedKeyAnswersKeyDeleted) {
    Opened gone = Create(Scratch(), "Gone");
    ASSERT_EQ(gone.status, kErrorSuccess);
    ASSERT_EQ(Set(gone.key.Get(), "v", kRegSz, Bytes(std::string("x", 2))), kErrorSuccess);
    // The delete succeeds while a handle is open on the key.
    ASSERT_EQ(Api().DeleteKey(Scratch(), "Gone"), kErrorSuccess) << "open handles do not keep it";

    // Every call through the stale handle, open with an empty path or below it included, says the
    // key was deleted.
    const Key handle = gone.key.Get();
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t count = 0;
    std::string name;
    Key result = 0;
    const std::uint8_t byte = 0;
    EXPECT_EQ(Api().QueryValue(handle, "v", &type, nullptr, &size), kErrorKeyDeleted);
    EXPECT_EQ(Api().SetValue(handle, "v", kRegBinary, &byte, 1), kErrorKeyDeleted);
    EXPECT_EQ(Api().QueryInfoKey(handle, &count, &size), kErrorKeyDeleted);
    EXPECT_EQ(Api().EnumKey(handle, 0, &name), kErrorKeyDeleted);
    EXPECT_EQ(Api().OpenKey(handle, "", 0, kKeyRead, &result), kErrorKeyDeleted);
    EXPECT_EQ(Api().OpenKey(handle, "q", 0, kKeyRead, &result), kErrorKeyDeleted);
    EXPECT_EQ(Api().CreateKey(handle, "q", 0, kKeyAllAccess, &result), kErrorKeyDeleted);
    // Deleting the key of the handle itself goes through the handle, and
    // the registry takes a key deleted already as done.
    EXPECT_EQ(Api().DeleteKey(handle, ""), kErrorSuccess);

    // A key made again under the same name is a new one.
    Opened again = Create(Scratch(), "GONE");
    // A key made again under the name, another case, is a new key without the old value.
    ASSERT_EQ(again.status, kErrorSuccess);
    EXPECT_EQ(Fetch(again.key.Get(), "v").status, kErrorFileNotFound);
    // The old handle never reaches the new key.
    EXPECT_EQ(Api().QueryValue(handle, "v", &type, nullptr, &size), kErrorKeyDeleted);
    // The handle is still closed normally.
    EXPECT_EQ(Api().CloseKey(gone.key.Release()), kErrorSuccess);
}

TEST_P(RegistryConformance, AHandleAllowsTheCallsItsRightsCover) {
    // A child, so that enumeration has something to list.
    MakeKey("r\\child");
    {
        Opened writable = Open(Scratch(), "r");
        // Full-access handle, closed at the end of the scope, sets the value the restricted
        // handles read.
        ASSERT_EQ(Set(writable.key.Get(), "v", kRegSz, Bytes(std::string("x", 2))), kErrorSuccess);
    }
    std::uint32_t size = 0;
    std::string name;

    // A read handle may query and list but not set, and the refused set leaves the value as it
    // was.
    Opened read = Open(Scratch(), "r", kKeyRead);
    ASSERT_EQ(read.status, kErrorSuccess);
    EXPECT_EQ(Api().QueryValue(read.key.Get(), "v", nullptr, nullptr, &size), kErrorSuccess);
    EXPECT_EQ(Api().EnumKey(read.key.Get(), 0, &name), kErrorSuccess);
    EXPECT_EQ(Set(read.key.Get(), "v", kRegSz, Bytes(std::string("y", 2))), kErrorAccessDenied);
    EXPECT_EQ(Fetch(read.key.Get(), "v").data, Bytes(std::string("x", 2)));
    // The rights of a handle do not limit the keys opened or created below
    // it, nor the deletion of its subkeys: advapi32 checks none of these
    // against the parent handle.
    EXPECT_EQ(Open(read.key.Get(), "child", kKeyAllAccess).status, kErrorSuccess);
    EXPECT_EQ(Create(read.key.Get(), "made").status, kErrorSuccess);
    EXPECT_EQ(Api().DeleteKey(read.key.Get(), "made"), kErrorSuccess);

    // A write handle may set but neither query nor list.
    Opened write = Open(Scratch(), "r", kKeyWrite);
    ASSERT_EQ(write.status, kErrorSuccess);
    EXPECT_EQ(Set(write.key.Get(), "v", kRegSz, Bytes(std::string("z", 2))), kErrorSuccess);
    EXPECT_EQ(Api().QueryValue(write.key.Get(), "v", nullptr, nullptr, &size), kErrorAccessDenied);
    EXPECT_EQ(Api().EnumKey(write.key.Get(), 0, &name), kErrorAccessDenied);

    // A query-value handle may query but not list.
    Opened query = Open(Scratch(), "r", kKeyQueryValue);
    ASSERT_EQ(query.status, kErrorSuccess);
    EXPECT_EQ(Api().EnumKey(query.key.Get(), 0, &name), kErrorAccessDenied);
    EXPECT_EQ(Fetch(query.key.Get(), "v").data, Bytes(std::string("z", 2)));
}

// ---------------------------------------------------------------------------
// Link keys.

TEST_P(RegistryConformance, ALinkIsFollowedUnlessItsLastNameIsOpenedAsItself) {
    // Target holds a child and a value, so a followed link can be told from the link itself.
    MakeKey("Target\\Child");
    {
        Opened target = Open(Scratch(), "Target");
        ASSERT_EQ(Set(target.key.Get(), "v", kRegSz, Bytes(std::string("target", 7))),
                  kErrorSuccess);
    }
    // Link names Target by its NT path.
    MakeLink("Link", "Target");

    // Opened normally, the link leads to Target: its child and its value.
    Opened followed = Open(Scratch(), "Link", kKeyRead);
    ASSERT_EQ(followed.status, kErrorSuccess);
    EXPECT_EQ(Enumerate(followed.key.Get()), std::vector<std::string>{"Child"});
    EXPECT_EQ(Fetch(followed.key.Get(), "v").data, Bytes(std::string("target", 7)));

    // The option opens the link key itself, found by another case of its name.
    Opened itself = OpenLink(Scratch(), "LINK", kKeyRead);
    ASSERT_EQ(itself.status, kErrorSuccess);
    EXPECT_TRUE(Enumerate(itself.key.Get()).empty()) << "a link key has no subkeys of its own";
    std::uint32_t count = 99;
    ASSERT_EQ(Api().QueryInfoKey(itself.key.Get(), &count, nullptr), kErrorSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Fetch(itself.key.Get(), "v").status, kErrorFileNotFound);
    // The link's only value is its target's NT path, of the link type.
    const Fetched target = Fetch(itself.key.Get(), kSymbolicLinkValue);
    EXPECT_EQ(target.type, kRegLink);
    EXPECT_EQ(target.data, Bytes(NtPathBelowScratch("Target"))) << "an NT path without a zero";

    // A link before the last name is followed, with or without the option.
    for (const bool asLink : {false, true}) {
        // The link before "Child" is followed whether or not the last name is opened as itself.
        Opened child = asLink ? OpenLink(Scratch(), "Link\\Child") : Open(Scratch(), "Link\\Child");
        EXPECT_EQ(child.status, kErrorSuccess) << asLink;
    }
    // A key that is no link opens as itself with the option too.
    Opened plain = OpenLink(Scratch(), "Target", kKeyRead);
    ASSERT_EQ(plain.status, kErrorSuccess);
    EXPECT_EQ(Enumerate(plain.key.Get()), std::vector<std::string>{"Child"});
}

TEST_P(RegistryConformance, WritesThroughALinkLandInItsTarget) {
    MakeKey("Target");
    MakeLink("Link", "Target");
    // Creating below a link, by path or below a handle of the link itself,
    // creates in the target: the link keeps no subkeys.
    ASSERT_EQ(Create(Scratch(), "Link\\ByPath").status, kErrorSuccess);
    {
        // A handle on the link itself: creating below it also lands in the target.
        Opened itself = OpenLink(Scratch(), "Link");
        ASSERT_EQ(itself.status, kErrorSuccess);
        ASSERT_EQ(Create(itself.key.Get(), "ByHandle").status, kErrorSuccess);
        EXPECT_TRUE(Enumerate(itself.key.Get()).empty());
        // A link key takes no value but its target's name.
        EXPECT_EQ(Set(itself.key.Get(), "", kRegSz, Bytes(std::string("x", 2))),
                  kErrorAccessDenied);
        // Its link value name with a string type is refused too.
        EXPECT_EQ(Set(itself.key.Get(), kSymbolicLinkValue, kRegSz, Bytes("x")),
                  kErrorAccessDenied);
    }
    // Both creations, by path and by the link's handle, are in the target, and no value was set
    // there.
    Opened target = Open(Scratch(), "Target");
    EXPECT_EQ(Enumerate(target.key.Get()), (std::vector<std::string>{"ByHandle", "ByPath"}));
    EXPECT_EQ(Fetch(target.key.Get(), "").status, kErrorFileNotFound);

    // Creating an existing key as a link fails, link or not.
    Key key = 0;
    // Creating as a link where any key exists, link or plain, fails as already existing.
    EXPECT_EQ(Api().CreateKey(Scratch(), "Link", kRegOptionCreateLink, kKeyAllAccess, &key),
              kErrorAlreadyExists);
    EXPECT_EQ(Api().CreateKey(Scratch(), "Target", kRegOptionCreateLink, kKeyAllAccess, &key),
              kErrorAlreadyExists);
    // CreateKey on an existing link follows it, unless told to open it.
    Opened followed = Create(Scratch(), "Link");
    ASSERT_EQ(followed.status, kErrorSuccess);
    EXPECT_EQ(Enumerate(followed.key.Get()).size(), 2u);
    // CreateKey with the open-link option opens the link itself, with no subkeys.
    ASSERT_EQ(Api().CreateKey(Scratch(), "Link", kRegOptionOpenLink, kKeyRead, &key),
              kErrorSuccess);
    // Guard that closes the raw handle at the end of the test.
    const UniqueKey itself(key, KeyCloser{&Api()});
    EXPECT_TRUE(Enumerate(key).empty());
}

TEST_P(RegistryConformance, DeleteKeyDeletesALinkItselfAndKeepsItsTarget) {
    MakeKey("Target\\Child");
    MakeKey("Plain");
    MakeLink("Link", "Target");
    MakeLink("ToLeaf", "Plain");
    // Deleting a link is not refused though its target has a subkey: the link is deleted, not the
    // target.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "Link"), kErrorSuccess) << "its target has a subkey";
    // The link is found by another case of its name.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "toleaf"), kErrorSuccess);
    EXPECT_EQ(OpenLink(Scratch(), "Link").status, kErrorFileNotFound);
    // Only the links are gone; both targets stay.
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{"Plain", "Target"}));
    Opened target = Open(Scratch(), "Target");
    EXPECT_EQ(Enumerate(target.key.Get()), std::vector<std::string>{"Child"});

    // A link before the last name is followed: this deletes Target\Child.
    MakeLink("Link", "Target");
    // Through the re-made link, Target\Child is the key deleted; the link itself stays.
    EXPECT_EQ(Api().DeleteKey(Scratch(), "Link\\Child"), kErrorSuccess);
    EXPECT_TRUE(Enumerate(target.key.Get()).empty());
    EXPECT_EQ(OpenLink(Scratch(), "Link").status, kErrorSuccess);
}

TEST_P(RegistryConformance, ALinkToAMissingKeyFindsNothingButCreateMakesTheTarget) {
    // Missing does not exist, so the link leads nowhere.
    MakeLink("Dangling", "Missing");
    EXPECT_EQ(Open(Scratch(), "Dangling").status, kErrorFileNotFound);
    EXPECT_EQ(Open(Scratch(), "Dangling\\x").status, kErrorFileNotFound);
    // The link itself still opens with the option.
    EXPECT_EQ(OpenLink(Scratch(), "Dangling").status, kErrorSuccess);
    // Create follows the link and makes the target and the key below it.
    EXPECT_EQ(Create(Scratch(), "Dangling\\x").status, kErrorSuccess);
    EXPECT_EQ(Open(Scratch(), "Missing\\x").status, kErrorSuccess) << "made through the link";

    // A link without a target, or whose target ends in a zero, leads nowhere.
    Key key = 0;
    // A link key made without setting its link value.
    ASSERT_EQ(Api().CreateKey(Scratch(), "Empty", kRegOptionCreateLink, kKeyAllAccess, &key),
              kErrorSuccess);
    // Closed at once; the return is not checked.
    Api().CloseKey(key);
    EXPECT_EQ(Open(Scratch(), "Empty").status, kErrorFileNotFound);
    MakeKey("Real");
    ASSERT_EQ(Api().CreateKey(Scratch(), "Zero", kRegOptionCreateLink, kKeyAllAccess, &key),
              kErrorSuccess);
    const UniqueKey zero(key, KeyCloser{&Api()});
    // Same target as the link below, but with a zero byte after it.
    std::vector<std::uint8_t> withZero = Bytes(NtPathBelowScratch("Real"));
    withZero.push_back(0);
    ASSERT_EQ(Set(key, kSymbolicLinkValue, kRegLink, withZero), kErrorSuccess);
    // That zero is taken as part of the target's last name, so the link finds nothing.
    EXPECT_EQ(Open(Scratch(), "Zero").status, kErrorFileNotFound);

    // The target's names compare without case, like any key name.
    ASSERT_EQ(Api().CreateKey(Scratch(), "Upper", kRegOptionCreateLink, kKeyAllAccess, &key),
              kErrorSuccess);
    const UniqueKey upper(key, KeyCloser{&Api()});
    // Each byte through toupper, cast to unsigned char first; only ASCII letters change.
    std::string shouted = NtPathBelowScratch("Real");
    for (char& c : shouted) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ASSERT_EQ(Set(key, kSymbolicLinkValue, kRegLink, Bytes(shouted)), kErrorSuccess);
    // The shouted target still reaches Real.
    EXPECT_EQ(Open(Scratch(), "Upper").status, kErrorSuccess);
}

// ---------------------------------------------------------------------------
// Names beyond ASCII, and long paths.

TEST_P(RegistryConformance, NamesAreUtf8AndCompareWithoutCaseBeyondAscii) {
    const std::string macron = "Victim\u0101pp";       // a-macron
    const std::string acute = "Caf\u00e9";             // e-acute
    const std::string cyrillic = "\u0416\u0443\u043a"; // Zhuk
    // The plain "Victimapp" differs from the macron name in one character.
    for (const std::string& name : {macron, acute, cyrillic, std::string("Victimapp")}) {
        MakeKey(name);
    }
    // Sorted by folded units: "CAFÉ" < "VICTIMAPP" < "VICTIMĀPP", since 'A' is below U+0100, and
    // the Cyrillic name, above 'V', comes last.
    EXPECT_EQ(Enumerate(Scratch()),
              (std::vector<std::string>{acute, "Victimapp", macron, cyrillic}))
        << "listed by code point with case folded";
    // Each stored name is reached by its other case.
    const std::vector<std::pair<std::string, std::string>> spellings{
        {"VICTIM\u0100PP", macron}, {"CAF\u00c9", acute}, {"\u0436\u0423\u041a", cyrillic}};
    for (const auto& [spelling, stored] : spellings) {
        Opened key = Open(Scratch(), spelling);
        ASSERT_EQ(key.status, kErrorSuccess) << spelling;
        // Each key gets a value, to show below which key was reached.
        ASSERT_EQ(Set(key.key.Get(), "n", kRegSz, Bytes(stored)), kErrorSuccess);
    }
    // The plain name is its own key: the macron spelling never landed in it.
    Opened plain = Open(Scratch(), "Victimapp");
    EXPECT_EQ(Fetch(plain.key.Get(), "n").status, kErrorFileNotFound) << "another key";

    // Text that is no UTF-8 (nor WTF-8) names nothing and stores nothing.
    const std::string invalid = "Caf\xE9";
    EXPECT_EQ(Open(Scratch(), invalid).status, kErrorNoUnicodeTranslation);
    EXPECT_EQ(Create(Scratch(), invalid).status, kErrorNoUnicodeTranslation);
    EXPECT_EQ(Api().DeleteKey(Scratch(), invalid), kErrorNoUnicodeTranslation);
    EXPECT_EQ(Set(Scratch(), "v", kRegSz, Bytes(invalid)), kErrorNoUnicodeTranslation);
    EXPECT_EQ(Set(Scratch(), invalid, kRegSz, Bytes("x")), kErrorNoUnicodeTranslation);
    // Binary data is not text, so the same bytes are stored.
    EXPECT_EQ(Set(Scratch(), "b", kRegBinary, Bytes(invalid)), kErrorSuccess) << "not text";
    // The refused text Set stored nothing.
    EXPECT_EQ(Fetch(Scratch(), "v").status, kErrorFileNotFound);
    // A pair spelled as two lone surrogates has another spelling: no WTF-8.
    EXPECT_EQ(Set(Scratch(), "v", kRegSz, Bytes("\xED\xA0\x80\xED\xB0\x80")),
              kErrorNoUnicodeTranslation);
}

TEST_P(RegistryConformance, NameLengthsCountUtf16Characters) {
    std::string longest;
    // kMaxKeyNameLength + 1 characters in twice as many bytes.
    for (std::uint32_t i = 0; i <= kMaxKeyNameLength; ++i) {
        longest += "\u0101"; // two UTF-8 bytes, one UTF-16 character
    }
    // The byte count is well past the limit, but the name is taken: length is counted in UTF-16
    // units.
    EXPECT_EQ(Create(Scratch(), longest).status, kErrorSuccess);
    EXPECT_EQ(Enumerate(Scratch()), std::vector<std::string>{longest}) << "listed whole";
    std::uint32_t maxLength = 0;
    ASSERT_EQ(Api().QueryInfoKey(Scratch(), nullptr, &maxLength), kErrorSuccess);
    // The longest subkey is reported as kMaxKeyNameLength + 1 units, not bytes.
    EXPECT_EQ(maxLength, kMaxKeyNameLength + 1);
    EXPECT_EQ(Create(Scratch(), longest + "\u0101").status, kErrorInvalidParameter);
    // A lone surrogate is one unit too, in three bytes.
    const std::string surrogates = longest.substr(4) + Spelled(0xDFFF) + Spelled(0xD800);
    // Taken at the limit; one "x" more is refused.
    EXPECT_EQ(Create(Scratch(), surrogates).status, kErrorSuccess);
    EXPECT_EQ(Create(Scratch(), surrogates + "x").status, kErrorInvalidParameter);
}

// A name need not be valid UTF-16: "V" + an unpaired surrogate + "x" has
// no UTF-8 spelling, and crosses the interface in WTF-8. Every one of the
// 2,048 surrogates is such a name: listed whole, opened, holding values,
// deleted; the registry folds the letters around it and never the
// surrogate itself.
TEST_P(RegistryConformance, NamesHoldingALoneSurrogateAreCarriedWhole) {
    // "a" and "z" bracket the surrogate names in the listing.
    MakeKey("a");
    MakeKey("z");
    std::vector<std::string> listed{"a"};
    for (char32_t unit = 0xD800; unit <= 0xDFFF; ++unit) {
        listed.push_back(Spelled(unit, "V", "x"));
        // Only query rights, since the handle is closed right away.
        ASSERT_EQ(Create(Scratch(), listed.back(), kKeyQueryValue).status, kErrorSuccess)
            << std::hex << static_cast<std::uint32_t>(unit);
    }
    listed.push_back("z");
    // Folded, "A" < "V" < "Z", and the surrogate names follow their units in ascending order.
    EXPECT_EQ(Enumerate(Scratch()), listed) << "whole, in the order of their units";

    for (char32_t unit = 0xD800; unit <= 0xDFFF; ++unit) {
        SCOPED_TRACE(static_cast<std::uint32_t>(unit));
        const std::string surrogate = Spelled(unit);
        // The letters on each side fold; the surrogate stays.
        EXPECT_EQ(Api().UpcaseKeyName("v" + surrogate + "x"), "V" + surrogate + "X");
        // Opened by its other-case spelling, and a value name holding the surrogate folds the same
        // way.
        Opened key = Open(Scratch(), "v" + surrogate + "X");
        ASSERT_EQ(key.status, kErrorSuccess);
        ASSERT_EQ(Set(key.key.Get(), "n" + surrogate, kRegSz, Bytes(std::string("x", 2))),
                  kErrorSuccess);
        EXPECT_EQ(Fetch(key.key.Get(), "N" + surrogate).data, Bytes(std::string("x", 2)));
        // unit ^ 1 flips the lowest bit, as D800 to D801: a neighbouring surrogate, another name.
        EXPECT_EQ(Fetch(key.key.Get(), Spelled(unit ^ 1, "N")).status, kErrorFileNotFound)
            << "another surrogate is another name";
        // Each key is deleted by its other-case name, so none is left but "a" and "z".
        EXPECT_EQ(Api().DeleteKey(Scratch(), "v" + surrogate + "X"), kErrorSuccess);
    }
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{"a", "z"}));

    // A pair spelled as two surrogates is no WTF-8: its one spelling is the
    // character's four bytes.
    const std::string split = Spelled(0xD801) + Spelled(0xDC00);
    EXPECT_EQ(Create(Scratch(), split).status, kErrorNoUnicodeTranslation);
    EXPECT_EQ(Open(Scratch(), split).status, kErrorNoUnicodeTranslation);
    EXPECT_EQ(Set(Scratch(), split, kRegSz, Bytes("x")), kErrorNoUnicodeTranslation);
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{"a", "z"}));
}

// Every character of the Basic Multilingual Plane but the zero, "\" and the
// surrogates (above), one key each: each opens by its upcase, and there are
// exactly as many keys as upcases. The registry joins names neither more
// nor less than UpcaseKeyName says.
TEST_P(RegistryConformance, EveryCharacterOfTheBasicPlaneIsOneKeyWithTheOthersOfItsUpcase) {
    // Timed, since it makes tens of thousands of keys.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<std::string, std::string>> names; // name, upcase
    std::set<std::string> upcases;
    for (char32_t code = 1; code <= 0xFFFF; ++code) {
        // The zero is left out by starting at 1; "\" is a separator and surrogates have their own
        // test.
        if (code == '\\' || (code >= 0xD800 && code <= 0xDFFF)) {
            continue;
        }
        const std::string name = Spelled(code);
        // Create on a name whose upcase matches an existing key opens that key, so the key count
        // comes out as the number of distinct upcases.
        ASSERT_EQ(Create(Scratch(), name, kKeyQueryValue).status, kErrorSuccess)
            << std::hex << static_cast<std::uint32_t>(code);
        const std::string upcase = Api().UpcaseKeyName(name);
        std::u16string units;
        // Every upcase here must be valid text of exactly one unit.
        ASSERT_TRUE(Wtf8ToUtf16(upcase, &units));
        ASSERT_EQ(units.size(), 1u) << "one unit for one";
        names.emplace_back(name, upcase);
        upcases.insert(upcase);
    }
    std::uint32_t keys = 0;
    ASSERT_EQ(Api().QueryInfoKey(Scratch(), &keys, nullptr), kErrorSuccess);
    // One key per upcase: the registry joins the names UpcaseKeyName joins, no more and no fewer.
    EXPECT_EQ(keys, upcases.size());
    EXPECT_LT(upcases.size(), names.size()) << "some characters fold";
    for (const auto& [name, upcase] : names) {
        // Names that are their own upcase opened when made; the others are reached by their
        // upcase.
        if (upcase != name) {
            EXPECT_EQ(Open(Scratch(), upcase, kKeyQueryValue).status, kErrorSuccess)
                << std::hex << static_cast<std::uint32_t>(DecodeWtf8(name).code);
        }
    }
    // Deleted from the last, so that neither registry moves its list of
    // subkeys along for each.
    for (auto upcase = upcases.rbegin(); upcase != upcases.rend(); ++upcase) {
        ASSERT_EQ(Api().DeleteKey(Scratch(), *upcase), kErrorSuccess);
    }
    ASSERT_EQ(Api().QueryInfoKey(Scratch(), &keys, nullptr), kErrorSuccess);
    // Deleting by each upcase took every key.
    EXPECT_EQ(keys, 0u) << "each key was one upcase's";
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::cout << names.size() << " characters, " << upcases.size() << " keys, " << elapsed.count()
              << " ms\n";
}

// The fold is neither an ASCII rule nor Unicode's case mapping, but the
// system's upcase of each UTF-16 unit: key names and value names alike.
TEST_P(RegistryConformance, NamesFoldByTheSystemsUpcaseOfEachUnit) {
    struct Case {
        std::string name;
        std::string other;
        bool oneName;
    };
    // `oneName` says whether the two spellings fold to one name.
    const std::vector<Case> cases{
        {"\u015F", "\u015E", true},               // s with cedilla
        {"\u0448ell", "\u0428ELL", true},         // Cyrillic sha
        {"\u00E9t\u00E9", "\u00C9T\u00C9", true}, // e-acute
        {"\u00FF", "\u0178", true},               // y with diaeresis, its capital far off
        {"\u1F80", "\u1F88", true},               // its upper case in one character
        {"\u03C2", "\u03A3", false},              // final sigma is no sigma
        {"\u03C3", "\u03C2", false},
        {"\u0131", "I", false},              // dotless i
        {"i", "\u0130", false},              // capital I with dot
        {"\u017F", "S", false},              // long s
        {"\u00B5", "\u039C", false},         // micro sign and capital mu
        {"\u01C5", "\u01C4", false},         // title case Dz with caron
        {"\u212A", "k", false},              // Kelvin sign
        {"\u00DF", "SS", false},             // sharp s
        {"\U00010428", "\U00010400", false}, // Deseret: a surrogate pair, never folded
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name + " / " + c.other);
        // UpcaseKeyName must agree with each case's expectation before the registry is asked.
        EXPECT_EQ(Api().UpcaseKeyName(c.name) == Api().UpcaseKeyName(c.other), c.oneName);
        // A parent of its own per case, since some names appear in more than one case.
        Opened parent = Create(Scratch(), "Case" + std::to_string(i));
        ASSERT_EQ(parent.status, kErrorSuccess);
        ASSERT_EQ(Create(parent.key.Get(), c.name).status, kErrorSuccess);
        // Key names and value names both reach the other spelling just when the fold joins them.
        EXPECT_EQ(Open(parent.key.Get(), c.other).status,
                  c.oneName ? kErrorSuccess : kErrorFileNotFound);
        ASSERT_EQ(Set(parent.key.Get(), c.name, kRegSz, Bytes("x")), kErrorSuccess);
        EXPECT_EQ(Fetch(parent.key.Get(), c.other).status,
                  c.oneName ? kErrorSuccess : kErrorFileNotFound);
    }
    // The zero and the byte FF, which no WTF-8 uses, pass through unchanged while the letters
    // around them fold.
    EXPECT_EQ(Api().UpcaseKeyName(std::string("q\0\u00E9\xFF", 5)), std::string("Q\0\u00C9\xFF", 5))
        << "zeros kept, bytes that are no WTF-8 too";
}

TEST_P(RegistryConformance, DeepPathsOfLongNamesAreOpenedListedAndDeleted) {
    std::vector<std::string> names;
    std::string path;
    // Twenty names of 200 letters plus e-acute: 201 characters, 202 bytes each.
    for (char c = 'a'; c < 'a' + 20; ++c) {
        names.push_back(std::string(200, c) + "\u00e9");
        path += (path.empty() ? "" : "\\") + names.back();
    }
    // 20 names of 202 bytes and 19 separators: 4059 bytes.
    ASSERT_GT(path.size(), 4000u);
    ASSERT_EQ(Create(Scratch(), path).status, kErrorSuccess);
    std::string prefix;
    // Each prefix of the path opens and lists only the next name.
    for (std::size_t depth = 0; depth < names.size(); ++depth) {
        prefix += (depth == 0 ? "" : "\\") + names[depth];
        Opened level = Open(Scratch(), prefix, kKeyRead);
        ASSERT_EQ(level.status, kErrorSuccess) << depth;
        EXPECT_EQ(Enumerate(level.key.Get()), depth + 1 < names.size()
                                                  ? std::vector<std::string>{names[depth + 1]}
                                                  : std::vector<std::string>{});
    }
    // Deleting the whole path deletes only its deepest key.
    EXPECT_EQ(Api().DeleteKey(Scratch(), path), kErrorSuccess);
    EXPECT_EQ(Open(Scratch(), path).status, kErrorFileNotFound);
    // Its parent stays.
    EXPECT_EQ(Open(Scratch(), path.substr(0, path.rfind('\\'))).status, kErrorSuccess);
}

// ---------------------------------------------------------------------------
// The ANSI code page: 1252 for the memory store and an English Wine prefix.

TEST_P(RegistryConformance, AnsiConversionsAreExactOrSayTheyAreNot) {
    struct Case {
        std::string utf8;
        // Case fields: the UTF-8 text, its code-page spelling, and whether the conversion is
        // exact.
        std::string ansi; // the spelling, "?" where it fails
        bool exact;
    };
    const std::vector<Case> cases{
        {"", "", true},
        {"QuorvenProject", "QuorvenProject", true},
        {"Caf\u00e9 \u00ff", "Caf\xE9 \xFF", true},
        {"\u20ac\u0160\u2122", "\x80\x8A\x99", true}, // euro, S-caron, trade mark
        {std::string("a\0b", 3), std::string("a\0b", 3), true},
        {"Victim\u0101pp", "Victim?pp", false}, // no best fit to "a"
        {".qpi\u0416", ".qpi?", false},
        {"\U0001F600", "?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // "junk" shows whether the call overwrites its output.
        std::string ansi = "junk";
        EXPECT_EQ(Api().Utf8ToAnsi(c.utf8, &ansi), c.exact);
        // An exact conversion gives the spelling and comes back to the same UTF-8.
        if (c.exact) {
            EXPECT_EQ(ansi, c.ansi);
            std::string back = "junk";
            EXPECT_TRUE(Api().AnsiToUtf8(ansi, &back));
            EXPECT_EQ(back, c.utf8);
        } else {
            // All but the last byte of the expected spelling must match; that leaves room for a
            // character past the plane that may spell as more than one "?", as "\U0001F600"
            // checked against an empty prefix.
            EXPECT_EQ(ansi.substr(0, c.ansi.size() - 1), c.ansi.substr(0, c.ansi.size() - 1));
            EXPECT_NE(ansi.find('?'), std::string::npos) << "the default character shows";
        }
    }
    std::string ansi;
    // A lead byte without its continuation is invalid UTF-8 and fails.
    EXPECT_FALSE(Api().Utf8ToAnsi("bad \xC3", &ansi)) << "invalid UTF-8";
    // A name's WTF-8: no code page spells a lone surrogate.
    EXPECT_FALSE(Api().Utf8ToAnsi(Spelled(0xD800, "V", "x"), &ansi));
    // The lone surrogate is "?", with the letters on each side kept.
    EXPECT_EQ(ansi, "V?x");
}

// ---------------------------------------------------------------------------
// TRegistry over the backend.

TEST_P(TRegistryConformance, ANewObjectHasTheCurrentUserRootAndFullAccess) {
    TRegistry reg(Api());
    // A new TRegistry starts on the current user root with full access and no key open.
    EXPECT_EQ(reg.RootKey(), kCurrentUser);
    EXPECT_EQ(reg.Access(), kKeyAllAccess);
    EXPECT_FALSE(reg.HasCurrentKey());
}

TEST_P(TRegistryConformance, ReadStringOfEveryKindOfValue) {
    struct Case {
        std::string name;
        std::string valueName;
        // Case fields: an empty optional leaves the value unset; `text` is what ReadString returns
        // when `error` is empty, `error` the message it raises otherwise.
        std::optional<TypedData> value; // none: the value is missing
        std::string text;               // what ReadString returns ...
        std::string error;              // ... or the message it raises
    };
    const std::string typeError = "Invalid registry data type: \"\"";
    const std::vector<Case> cases{
        {"missing", "", std::nullopt, "", ""},
        {"missing named", "Name", std::nullopt, "", ""},
        {"string without data", "", TypedData{kRegSz, {}}, "", ""},
        {"expandable without data", "", TypedData{kRegExpandSz, {}}, "", ""},
        {"dword without data", "", TypedData{kRegDword, {}}, "", ""},
        {"binary without data", "", TypedData{kRegBinary, {}}, "", ""},
        {"none without data", "", TypedData{kRegNone, {}}, "", ""},
        {"dword", "", TypedData{kRegDword, {1, 0, 0, 0}}, "", typeError},
        {"binary", "", TypedData{kRegBinary, {1}}, "", typeError},
        {"none", "", TypedData{kRegNone, Bytes("a")}, "", typeError},
        {"multi string", "", TypedData{kRegMultiSz, Bytes(std::string("a\0", 3))}, "", typeError},
        {"named dword", "Name", TypedData{kRegDword, {1, 0, 0, 0}}, "",
         "Invalid registry data type: \"Name\""},
        {"string", "", TypedData{kRegSz, Bytes(std::string("text", 5))}, "text", ""},
        {"string without its zero", "", TypedData{kRegSz, Bytes("text")}, "text", ""},
        {"only the zero", "", TypedData{kRegSz, {0}}, "", ""},
        {"one zero of two dropped", "", TypedData{kRegSz, Bytes(std::string("ab\0", 4))},
         std::string("ab\0", 3), ""},
        {"expandable, unexpanded", "",
         TypedData{kRegExpandSz, Bytes(std::string("%SystemRoot%\\x", 15))}, "%SystemRoot%\\x", ""},
        {"named string", "Name", TypedData{kRegSz, Bytes(std::string("named", 6))}, "named", ""},
    };
    TRegistry reg(Api());
    // The root is the scratch handle, so every path below counts from it.
    reg.SetRootKey(Scratch());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A key per case, so no value from an earlier case is left over.
        const std::string key = "Case" + std::to_string(i);
        // With no key open the path counts from the root.
        ASSERT_TRUE(reg.OpenKey(key, true));
        if (c.value) {
            ASSERT_EQ(Set(reg.CurrentKey(), c.valueName, c.value->type, c.value->data),
                      kErrorSuccess);
        }
        // The leading separator reopens the same key read-only from the root.
        ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + key));
        // Each case either returns its text and must expect no error, or raises, and then the
        // message must match.
        try {
            EXPECT_EQ(reg.ReadString(c.valueName), c.text);
            EXPECT_EQ(c.error, "") << "no error raised";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
        // Closed so the next case's path counts from the root again.
        reg.CloseKey();
    }
}

// Whatever units a string value holds, it is read: in the registry's own
// spelling whole, in the code page with "?" for what it cannot spell, and
// said to be so.
TEST_P(TRegistryConformance, StringDataIsReadWhateverUnitsItHolds) {
    struct Case {
        std::string name;
        std::string stored; // WTF-8, with its terminating zero
        std::string native; // ReadNativeString
        std::string ansi;   // ReadText
        bool exact;
    };
    const std::vector<Case> cases{
        {"a lone surrogate after the zero", std::string("QuorvenUnit\0\xED\xA0\x80\0", 16),
         std::string("QuorvenUnit\0\xED\xA0\x80", 15), std::string("QuorvenUnit\0?", 13), false},
        {"a lone surrogate inside", std::string("c:\\q\xED\xA0\x80x.exe\0", 13),
         "c:\\q\xED\xA0\x80x.exe", "c:\\q?x.exe", false},
        // The code page's default character for each unit of the pair.
        {"a surrogate pair", std::string("\xF0\x9F\x98\x80\0", 5), "\xF0\x9F\x98\x80", "??", false},
        {"e-acute", std::string("caf\xC3\xA9\0", 6), "caf\xC3\xA9", "caf\xE9", true},
    };
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same key, from the root, for every case; each Set replaces the value.
        ASSERT_TRUE(reg.OpenKey("\\s", true));
        ASSERT_EQ(Set(reg.CurrentKey(), "", kRegSz, Bytes(c.stored)), kErrorSuccess);
        EXPECT_EQ(reg.ReadNativeString(""), c.native);
        // ReadText gives the code-page spelling and says whether it was exact.
        const RegText text = reg.ReadText("");
        EXPECT_EQ(text.text, c.ansi);
        EXPECT_EQ(text.exact, c.exact);
        reg.CloseKey();
    }
}

TEST_P(TRegistryConformance, WriteStringStoresAStringWithItsZeroInPlaceOfAnyValue) {
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    ASSERT_TRUE(reg.OpenKey("w", true));
    // A DWORD first, so WriteString is seen to replace the type.
    ASSERT_EQ(Set(reg.CurrentKey(), "v", kRegDword, {1, 0, 0, 0}), kErrorSuccess);
    reg.WriteString("v", "hello");
    reg.WriteString("", "");
    const Fetched named = Fetch(reg.CurrentKey(), "v");
    EXPECT_EQ(named.type, kRegSz);
    EXPECT_EQ(named.data, Bytes(std::string("hello", 6)));
    const Fetched empty = Fetch(reg.CurrentKey(), "");
    EXPECT_EQ(empty.type, kRegSz);
    // An empty string is stored as one zero byte.
    EXPECT_EQ(empty.data, std::vector<std::uint8_t>{0});
    // Read back by another case of the name.
    EXPECT_EQ(reg.ReadString("V"), "hello");
}

TEST_P(TRegistryConformance, GetKeyNamesListsEverySubkeyInOrder) {
    // Created out of order, some names in capitals; listed by number.
    constexpr int kCount = 240;
    std::vector<std::string> expected;
    for (int i = 0; i < kCount; ++i) {
        // Zero-padded to three digits: 7 gives "1007", then "007", so text order is number order.
        std::string number = std::to_string(1000 + i).substr(1);
        // Every third name begins with a capital, as the listing must ignore.
        expected.push_back((i % 3 == 0 ? "K" : "k") + number);
    }
    for (int i = 0; i < kCount; ++i) {
        // 97 and 240 share no factor, so each index comes once, scrambled: 0, 97, 194, 51, and so
        // on.
        MakeKey(expected[static_cast<std::size_t>((i * 97) % kCount)]);
    }
    // "k000" folds onto the key made as "K000", adding inner below it.
    MakeKey("k000\\inner");
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    // GetKeyNames without a key open lists the root's subkeys.
    EXPECT_EQ(reg.GetKeyNames(), expected) << "no key open: the root's subkeys";
    // Opening relative names moves down one level each time.
    ASSERT_TRUE(reg.OpenKey("K000", false));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"inner"});
    ASSERT_TRUE(reg.OpenKey("inner", false));
    EXPECT_TRUE(reg.GetKeyNames().empty());
}

TEST_P(TRegistryConformance, DeleteKeyFailsWhileSubkeysExistAndSucceedsAfter) {
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    ASSERT_TRUE(reg.OpenKey("d\\e", true));
    // Closing the key makes DeleteKey paths count from the root.
    reg.CloseKey();
    // Refused while "e" is below "d", and the key stays.
    EXPECT_FALSE(reg.DeleteKey("d"));
    EXPECT_EQ(Open(Scratch(), "d").status, kErrorSuccess);
    EXPECT_TRUE(reg.DeleteKey("d\\e"));
    EXPECT_TRUE(reg.DeleteKey("d"));
    // Deleting again fails: nothing is there.
    EXPECT_FALSE(reg.DeleteKey("d"));
    EXPECT_EQ(Open(Scratch(), "d").status, kErrorFileNotFound);
}

TEST_P(TRegistryConformance, PathsCountFromTheRootOrFromTheOpenKey) {
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    ASSERT_TRUE(reg.OpenKey("\\a", true)) << "a leading separator counts from the root";
    reg.WriteString("", "a");
    ASSERT_TRUE(reg.OpenKey("b", true)) << "any other path counts from the open key";
    reg.WriteString("", "a\\b");
    EXPECT_EQ(Open(Scratch(), "a\\b").status, kErrorSuccess);
    // "b" was made below "a", the open key, and not below the root.
    EXPECT_EQ(Open(Scratch(), "b").status, kErrorFileNotFound);

    ASSERT_TRUE(reg.OpenKey("\\a", false)) << "from the root even with a key open";
    EXPECT_EQ(reg.ReadString(""), "a");
    // "a" relative to the open a would be a\a, which does not exist.
    EXPECT_FALSE(reg.OpenKey("a", false)) << "there is no a\\a";
    EXPECT_EQ(reg.ReadString(""), "a") << "a failed open keeps the current key";

    reg.CloseKey();
    // With no key open a path without a leading separator counts from the root.
    ASSERT_TRUE(reg.OpenKey("a\\b", false)) << "from the root when no key is open";
    EXPECT_EQ(reg.ReadString(""), "a\\b");

    ASSERT_TRUE(reg.OpenKey("\\a", false));
    // "b" is relative to the open key a.
    EXPECT_TRUE(reg.DeleteKey("b")) << "deletes a\\b, below the open key";
    EXPECT_EQ(Open(Scratch(), "a\\b").status, kErrorFileNotFound);
    EXPECT_TRUE(reg.DeleteKey("\\a")) << "deletes a, from the root";
    EXPECT_EQ(Open(Scratch(), "a").status, kErrorFileNotFound);
    // Reading through the current key after its deletion returns an empty string.
    EXPECT_EQ(reg.ReadString(""), "") << "the open key is gone";
    EXPECT_TRUE(Enumerate(Scratch()).empty());
}

TEST_P(TRegistryConformance, AKeyOpenedReadOnlyRefusesWrites) {
    {
        Opened key = Create(Scratch(), "ro");
        // The value is set through a full-access handle closed at the end of the scope.
        ASSERT_EQ(Set(key.key.Get(), "", kRegSz, Bytes(std::string("kept", 5))), kErrorSuccess);
    }
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    // A missing key is not created by a read-only open.
    EXPECT_FALSE(reg.OpenKeyReadOnly("missing"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("ro"));
    EXPECT_EQ(reg.ReadString(""), "kept");
    // The write through a read-only key must raise the message below.
    try {
        reg.WriteString("", "new");
        ADD_FAILURE() << "the write went through";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for value \"\"");
    }
    // The refused write left the value as it was.
    EXPECT_EQ(reg.ReadString(""), "kept");
}

// Links through TRegistry: Target holds Child and a value, Link points at
// Target.
TEST_P(TRegistryConformance, OpenKeyNeverPassesALinkAndOpensOneAtTheLastNameAsItself) {
    MakeKey("Target\\Child");
    {
        Opened target = Open(Scratch(), "Target");
        ASSERT_EQ(Set(target.key.Get(), "", kRegSz, Bytes(std::string("target", 7))),
                  kErrorSuccess);
    }
    MakeLink("Link", "Target");
    MakeKey("Plain");
    // Target's subkeys before the TRegistry calls, to show afterwards that nothing changed below
    // it.
    const auto before = [&] {
        Opened target = Open(Scratch(), "Target");
        return Enumerate(target.key.Get());
    }();
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());

    // OpenKey stops at the link: the current key is the link itself, without the target's child or
    // value.
    ASSERT_TRUE(reg.OpenKey("Link", false));
    EXPECT_TRUE(reg.CurrentKeyIsLink());
    EXPECT_TRUE(reg.GetKeyNames().empty()) << "the link itself";
    EXPECT_EQ(reg.ReadString(""), "");
    // With create set, the existing link is opened, not replaced.
    ASSERT_TRUE(reg.OpenKey("\\Link", true)) << "opened, not created anew";
    EXPECT_TRUE(reg.CurrentKeyIsLink());

    // Below the link, by path or from it as the current key: refused, and
    // the current key stays.
    for (const std::string path :
         {"\\Link\\Child", "\\Link\\New", "\\LINK\\New\\Deeper", "Child", "New"}) {
        for (const bool create : {false, true}) {
            EXPECT_FALSE(reg.OpenKey(path, create)) << path << (create ? " (create)" : "");
            EXPECT_TRUE(reg.CurrentKeyIsLink()) << "the link is still the current key";
        }
    }
    // Deleting below the link as the current key is refused.
    EXPECT_FALSE(reg.DeleteKey("Child")) << "from the link as the current key";
    reg.CloseKey();
    // And so is deleting through it by path from the root.
    EXPECT_FALSE(reg.DeleteKey("Link\\Child"));
    {
        Opened target = Open(Scratch(), "Target");
        EXPECT_EQ(Enumerate(target.key.Get()), before) << "nothing made or deleted in the target";
    }

    // Reading follows links, as the shell does.
    ASSERT_TRUE(reg.OpenKeyReadOnly("Link"));
    EXPECT_FALSE(reg.CurrentKeyIsLink());
    EXPECT_EQ(reg.ReadString(""), "target");
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Child"});
    // The read-only path through the link reaches the child as well.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Link\\Child"));

    // Keys that are no links are opened and created as before.
    ASSERT_TRUE(reg.OpenKey("\\Plain\\New\\Deeper", true));
    EXPECT_FALSE(reg.CurrentKeyIsLink());
    // With no key open the current key is no link.
    reg.CloseKey();
    EXPECT_FALSE(reg.CurrentKeyIsLink()) << "no key open";
}

TEST_P(TRegistryConformance, DeleteKeyDeletesALinkItselfAndNeverItsTarget) {
    MakeKey("Target\\Child");
    MakeLink("Link", "Target");
    // Leaf points at a key with no subkeys, Link at one with a child.
    MakeLink("Leaf", "Target\\Child");
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    // Each deletes the link key itself, whichever target it names.
    EXPECT_TRUE(reg.DeleteKey("Leaf")) << "its target stays";
    EXPECT_TRUE(reg.DeleteKey(NativePath{"\\Link"}));
    // Link is gone now, so a second delete fails.
    EXPECT_FALSE(reg.DeleteKey("Link"));
    // Only Target is left, and its child with it.
    EXPECT_EQ(Enumerate(Scratch()), std::vector<std::string>{"Target"});
    Opened target = Open(Scratch(), "Target");
    EXPECT_EQ(Enumerate(target.key.Get()), std::vector<std::string>{"Child"});
}

// Names and texts the code page 1252 spells (e-acute) and does not
// (a-macron, a lone surrogate), and a name of 256 characters.
TEST_P(TRegistryConformance, NamesTheCodePageCannotSpellAreReachedOnlyNatively) {
    const std::string macron = "Victim\u0101pp";
    const std::string acute = "Caf\u00e9";
    // "V", a lone surrogate, "x": no UTF-8 spelling.
    const std::string surrogate = Spelled(0xD800, "V", "x"); // no UTF-8 spelling
    // One past the documented length: the code page spells it, so GetKeyNames still lists it.
    const std::string longest(kMaxKeyNameLength + 1, 'W');
    for (const std::string& name : {macron, acute, std::string("Victimapp"), surrogate, longest}) {
        // Each name gets a Sub key, so deleting it takes two steps.
        MakeKey(name + "\\Sub");
    }
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());

    std::vector<std::string> names;
    // The macron and surrogate names have no code-page spelling and are left out; e-acute appears
    // in its code-page byte.
    EXPECT_FALSE(reg.GetKeyNames(names)) << "incomplete: two names left out";
    EXPECT_EQ(names, (std::vector<std::string>{"Caf\xE9", "Victimapp", longest}));
    // The native list has all five, in the registry's order.
    EXPECT_TRUE(reg.GetNativeKeyNames(names)) << "every name whole";
    EXPECT_EQ(names, (std::vector<std::string>{acute, "Victimapp", macron, surrogate, longest}));
    // The letters fold, the surrogate does not.
    EXPECT_EQ(reg.UpcaseKeyName(surrogate), Spelled(0xD800, "V", "X"));
    EXPECT_EQ(reg.UpcaseKeyName(acute), "CAF\u00C9");
    // A NativePath in other case reaches the surrogate key's Sub.
    ASSERT_TRUE(reg.OpenKey(NativePath{Spelled(0xD800, "v", "X\\Sub")}, false));
    EXPECT_EQ(reg.ReadString(""), "");
    reg.CloseKey();
    // Native paths delete the surrogate key's tree; the longest name is deleted by a code-page
    // path.
    EXPECT_TRUE(reg.DeleteKey(NativePath{surrogate + "\\Sub"}));
    EXPECT_TRUE(reg.DeleteKey(NativePath{"\\" + surrogate}));
    EXPECT_TRUE(reg.DeleteKey(longest + "\\Sub"));
    EXPECT_TRUE(reg.DeleteKey(longest));
    EXPECT_TRUE(reg.GetNativeKeyNames(names));
    // Left: e-acute, macron and the plain Victimapp.
    EXPECT_EQ(names.size(), 3u);

    // The ANSI spelling of e-acute names its key; no spelling names a-macron's.
    ASSERT_TRUE(reg.OpenKey("CAF\xC9\\Sub", false));
    // Byte 80 in code page 1252 is the euro sign, as the conversion test above shows.
    reg.WriteString("", "Caf\xE9 " + std::string("\x80"));
    EXPECT_EQ(Fetch(reg.CurrentKey(), "").data, Bytes(std::string("Caf\u00e9 \u20ac", 10)))
        << "stored in the registry's own spelling";
    // Read back in the code page, exact.
    const RegText acuteText = reg.ReadText("");
    EXPECT_TRUE(acuteText.exact);
    EXPECT_EQ(acuteText.text, "Caf\xE9 \x80");

    // Native turns the code-page text into the registry's own spelling.
    ASSERT_TRUE(reg.Native("Caf\xE9").has_value());
    EXPECT_EQ(reg.Native("Caf\xE9")->text, acute);
    // The macron key can be opened only by its native path.
    ASSERT_TRUE(reg.OpenKey(NativePath{"\\" + macron + "\\Sub"}, false));
    ASSERT_EQ(Set(reg.CurrentKey(), "", kRegSz, Bytes(macron + std::string(1, '\0'))),
              kErrorSuccess);
    const RegText macronText = reg.ReadText("");
    EXPECT_FALSE(macronText.exact);
    EXPECT_EQ(macronText.text, "Victim?pp");
    // ReadString gives the lossy code-page text with no error.
    EXPECT_EQ(reg.ReadString(""), "Victim?pp");
    reg.CloseKey();
    // "?" is an ordinary character: no key by that name exists, and none is reached by it.
    EXPECT_FALSE(reg.OpenKey("Victim?pp", false));
    EXPECT_FALSE(reg.DeleteKey("Victim?pp\\Sub"));

    // Native paths delete the macron tree.
    EXPECT_TRUE(reg.DeleteKey(NativePath{macron + "\\Sub"}));
    EXPECT_TRUE(reg.DeleteKey(NativePath{macron}));
    EXPECT_EQ(Enumerate(Scratch()), (std::vector<std::string>{acute, "Victimapp"}))
        << "Victimapp, which a best fit would have named, stays";
    // The plain key's Sub is untouched.
    Opened plain = Open(Scratch(), "Victimapp");
    EXPECT_EQ(Enumerate(plain.key.Get()), std::vector<std::string>{"Sub"});
}

TEST_P(TRegistryConformance, LongValuesAndDeepPathsOfLongNames) {
    TRegistry reg(Api());
    reg.SetRootKey(Scratch());
    std::string path;
    for (char c = 'a'; c < 'a' + 20; ++c) {
        // Twenty names of 210 characters, each with a leading separator, so the path counts from
        // the root.
        path += "\\" + std::string(210, c);
    }
    // Creates every key along the path.
    ASSERT_TRUE(reg.OpenKey(path, true));
    const std::string text(3000, 'x');
    reg.WriteString("", text);
    // Text longer than one first buffer still reads back whole.
    EXPECT_EQ(reg.ReadString(""), text) << "past the first buffer";
    reg.CloseKey();
    // The parent of the deepest key lists only it.
    ASSERT_TRUE(reg.OpenKey(path.substr(0, path.rfind('\\')), false));
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{std::string(210, 'a' + 19)});
    reg.CloseKey();
    // The read-only open reaches the same key.
    ASSERT_TRUE(reg.OpenKeyReadOnly(path));
    EXPECT_EQ(reg.ReadString(""), text);
    reg.CloseKey();
    // Deletes the deepest key only; opening it afterwards fails.
    EXPECT_TRUE(reg.DeleteKey(path));
    EXPECT_FALSE(reg.OpenKey(path, false));
}

} // namespace
} // namespace tarvex::conformance
