// A ProgID value with a zero byte inside: every key path built from it
// names the key before the zero, which the check and the key-tree deletion
// must not take for a key of its own.
#include "test_support.h"

namespace tarvex::testing {
namespace {

// .qpi names "QuorvenProject\0old": a REG_SZ value with a zero byte inside,
// which the registry object reads back whole. Every key path built from it
// reaches the registry (advapi32, and the store like it) as
// "QuorvenProject" alone.
void PutProgIdWithZeroByte(MemoryRegistry& store) {
    const std::string progId("QuorvenProject\0old", 18);
    std::vector<std::uint8_t> data(progId.begin(), progId.end());
    data.push_back(0);
    store.PutValue(Hkcr(".qpi"), "", {reg::kRegSz, data});
    store.PutString(Hkcr("QuorvenProject"), "", "Quorven Project Information");
    store.PutString(Hkcr("QuorvenProject\\DefaultIcon"), "", "icon.ico");
}

// Opened whole, "<ProgID>\shell\open\command" would reach advapi32 as the
// ProgID key itself, and the ProgID's description would pass for the open
// command: REGISTERED, with no command key at all. The check reads the
// ProgID as the registry opens it, up to its zero.
TEST(FuzzFindings, AProgIdWithAZeroByteIsNotRegisteredWithoutACommandKey) {
    MemoryRegistry store;
    PutProgIdWithZeroByte(store);
    RecordingShell shell;
    WindowlessGui gui;
    RunProgram(Platform{store, shell, gui}, {"-c.qpi"});
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].text, "Extension '.qpi' is NOT registered with Quorven IDE.");
}

// Opened by whole paths, "<ProgID>\<subkey>" would reach advapi32 as the
// ProgID key again: the key-tree deletion would list the same subkeys and go
// one level deeper without end, and -u.qpi (or Apply with .qpi unticked)
// would run out of stack without a box. The store refuses every open after
// the thousandth here, which would end such a recursion.
TEST(FuzzFindings, AProgIdWithAZeroByteEndsTheRemoval) {
    MemoryRegistry store;
    PutProgIdWithZeroByte(store);
    store.PutString(Hkcr("QuorvenProject\\shell\\open\\command"), "", std::string(kOpenCommand));
    constexpr std::size_t kPlenty = 1000;
    std::size_t opens = 0;
    store.SetFaultHook([&](const memory::RegCall& call) -> long {
        const bool refuse = call.op == memory::RegOp::Open && ++opens > kPlenty;
        return refuse ? reg::kErrorAccessDenied : reg::kErrorSuccess;
    });
    RecordingShell shell;
    WindowlessGui gui;
    RunProgram(Platform{store, shell, gui}, {"-u.qpi"});
    EXPECT_LE(opens, kPlenty) << "the key-tree deletion kept opening the same key";
    EXPECT_EQ(gui.boxes.size(), 1u);
}

} // namespace
} // namespace tarvex::testing
