// Faults in the routines found while fuzzing them, kept as tests that would
// show them again.
#include "test_support.h"

namespace tarvex::testing {
namespace {

// advapi32 takes key and value names as C strings: it reads a name up to its
// first zero byte. The memory store takes the whole std::string. This
// adapter hands the store every name as advapi32 would see it, so that a
// text holding a zero byte reaches the store as it reaches Windows.
class CStringNames : public reg::RawRegistry {
public:
    explicit CStringNames(MemoryRegistry& store) : store_(store) {}

    long OpenKey(reg::Key parent, const std::string& subKey, std::uint32_t access,
                 reg::Key* result) override {
        return store_.OpenKey(parent, Cut(subKey), access, result);
    }
    long CreateKey(reg::Key parent, const std::string& subKey, std::uint32_t options,
                   std::uint32_t access, reg::Key* result) override {
        return store_.CreateKey(parent, Cut(subKey), options, access, result);
    }
    long QueryValue(reg::Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override {
        return store_.QueryValue(key, Cut(name), type, data, size);
    }
    long SetValue(reg::Key key, const std::string& name, std::uint32_t type,
                  const std::uint8_t* data, std::uint32_t size) override {
        return store_.SetValue(key, Cut(name), type, data, size);
    }
    long QueryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* maxSubKeyLen) override {
        return store_.QueryInfoKey(key, subKeys, maxSubKeyLen);
    }
    long EnumKey(reg::Key key, std::uint32_t index, std::string* name) override {
        return store_.EnumKey(key, index, name);
    }
    long DeleteKey(reg::Key parent, const std::string& subKey) override {
        return store_.DeleteKey(parent, Cut(subKey));
    }
    long CloseKey(reg::Key key) override { return store_.CloseKey(key); }

private:
    static std::string Cut(const std::string& name) { return name.substr(0, name.find('\0')); }

    MemoryRegistry& store_;
};

// .qpi names "QuorvenProject\0old": a REG_SZ value with a zero byte inside,
// which the registry object reads back whole. Every key path built from it
// reaches Windows as "QuorvenProject" alone.
void PutProgIdWithZeroByte(MemoryRegistry& store) {
    const std::string progId("QuorvenProject\0old", 18);
    std::vector<std::uint8_t> data(progId.begin(), progId.end());
    data.push_back(0);
    store.PutValue(Hkcr(".qpi"), "", {reg::REG_SZ, data});
    store.PutString(Hkcr("QuorvenProject"), "", "Quorven Project Information");
    store.PutString(Hkcr("QuorvenProject\\DefaultIcon"), "", "icon.ico");
}

// The check used to open "<ProgID>\shell\open\command", which advapi32
// reads as the ProgID key itself, and took the ProgID's description for the
// open command: REGISTERED, although there is no command key at all (seen in
// tarvex.exe under Wine). Such a ProgID names no key of its own.
TEST(FuzzFindings, AProgIdWithAZeroByteIsNotRegisteredWithoutACommandKey) {
    MemoryRegistry store;
    PutProgIdWithZeroByte(store);
    CStringNames api(store);
    RecordingShell shell;
    WindowlessGui gui;
    RunProgram(Platform{api, shell, gui}, {"-c.qpi"});
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].text, "Extension '.qpi' is NOT registered with Quorven IDE.");
}

// The key-tree deletion used to open "<ProgID>\<subkey>", which advapi32
// reads as the ProgID key again, list the same subkeys and go one level
// deeper, without end: tarvex.exe -u.qpi (and Apply with .qpi unticked) ran
// out of stack and ended without a box (seen under Wine). Here the store
// refuses every open after the thousandth, which would end such a recursion.
TEST(FuzzFindings, AProgIdWithAZeroByteEndsTheRemoval) {
    MemoryRegistry store;
    PutProgIdWithZeroByte(store);
    store.PutString(Hkcr("QuorvenProject\\shell\\open\\command"), "", std::string(kOpenCommand));
    constexpr std::size_t kPlenty = 1000;
    std::size_t opens = 0;
    store.SetFaultHook([&](const memory::RegCall& call) -> long {
        const bool refuse = call.op == memory::RegOp::Open && ++opens > kPlenty;
        return refuse ? reg::ERROR_ACCESS_DENIED : reg::ERROR_SUCCESS;
    });
    CStringNames api(store);
    RecordingShell shell;
    WindowlessGui gui;
    RunProgram(Platform{api, shell, gui}, {"-u.qpi"});
    EXPECT_LE(opens, kPlenty) << "the key-tree deletion kept opening the same key";
    EXPECT_EQ(gui.boxes.size(), 1u);
}

} // namespace
} // namespace tarvex::testing
