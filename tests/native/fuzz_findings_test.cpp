// Faults in the routines found while fuzzing them, kept as tests that would
// show them again.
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

// The check used to open "<ProgID>\shell\open\command", which advapi32
// reads as the ProgID key itself, and took the ProgID's description for the
// open command: REGISTERED, although there is no command key at all (seen in
// tarvex.exe under Wine). Such a ProgID names no key of its own.
TEST(FuzzFindings, AProgIdWithAZeroByteIsNotRegisteredWithoutACommandKey) {
    MemoryRegistry store;
    PutProgIdWithZeroByte(store);
    RecordingShell shell;
    WindowlessGui gui;
    RunProgram(Platform{store, shell, gui}, {"-c.qpi"});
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
