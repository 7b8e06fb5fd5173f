// What tarvex.exe may delete, against the prefix's real registry: a removal
// takes the extension key's tree and only a ProgID of Tarvex's own; other
// programs' ProgIDs, system trees and other extension keys stay whole,
// whatever an extension key names, from the command line and from Apply.
#include "registry_helper.h"
#include "registry_trees_fixture.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);

// Keys the tests write; removed before and after each test.
const std::vector<std::string> kTouched{
    "HKCR\\.qpi",           "HKCR\\.pas",        "HKCR\\.inc",           "HKCR\\.pp",
    "HKCR\\QuorvenProject", "HKCR\\QuorvenUnit", "HKCR\\QuorvenInclude", "HKCR\\Victim.Document",
};

// Number of keys in a tree, the key itself included; 0 when it is missing.
std::size_t TreeSize(HKEY parent, const std::string& path) {
    win32::UniqueHkey key;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) {
        return 0;
    }
    std::size_t size = 1;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        size += TreeSize(key.Get(), name);
    }
    return size;
}

class Ownership : public RegistryTreesTest {
protected:
    Ownership() : RegistryTreesTest(kTouched) {}
    static void Write(const std::string& key, const std::string& text) {
        ASSERT_TRUE(CreateKeyWithDefault(key, REG_SZ, text)) << key;
    }
};

TEST_F(Ownership, UnsetKeepsAnotherProgramsProgIdAndASystemTree) {
    Write("HKCR\\Victim.Document", "A document of another program");
    Write("HKCR\\Victim.Document\\shell\\open\\command", "victim.exe \"%1\"");
    Write("HKCR\\Victim.Document\\shell\\print\\command", "victim.exe /p \"%1\"");
    Write("HKCR\\.pas", "Victim.Document");
    // .inc names the system's CLSID tree, which has no open command: not
    // associated, so -u.inc only warns.
    Write("HKCR\\.inc", "CLSID");
    const std::size_t clsid = TreeSize(HKEY_CLASSES_ROOT, "CLSID");
    ASSERT_GT(clsid, 10u);

    const RunResult run = RunAndAnswer(kTarvex, {"-u.pas", "-u.inc"});
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_EQ(run.Texts(),
              (std::vector<std::string>{
                  "Disassocciation of '.pas' file type is succesful.",
                  "Extension '.inc' is NOT registered with Quorven IDE.\rNothing to delete..."}));
    EXPECT_FALSE(KeyExists("HKCR\\.pas"));
    EXPECT_EQ(TreeSize(HKEY_CLASSES_ROOT, "Victim.Document"), 6u);
    EXPECT_EQ(TreeSize(HKEY_CLASSES_ROOT, "CLSID"), clsid);
}

TEST_F(Ownership, UnsetKeepsOurProgIdWhileAnotherExtensionResolvesIntoIt) {
    ASSERT_TRUE(RunAndAnswer(kTarvex, {"-s.qpi"}).error.empty());
    // Names the registry resolves into QuorvenProject's tree.
    Write("HKCR\\.pp", "quorvenproject\\shell");
    const RunResult run = RunAndAnswer(kTarvex, {"-u.qpi"});
    EXPECT_EQ(run.Texts(),
              std::vector<std::string>{"Disassocciation of '.qpi' file type is succesful."});
    EXPECT_FALSE(KeyExists("HKCR\\.qpi"));
    EXPECT_TRUE(KeyExists("HKCR\\QuorvenProject\\shell\\open\\command"));
    // Once nothing names it, the last removal takes it.
    ASSERT_TRUE(DeleteTree("HKCR\\.pp"));
    ASSERT_TRUE(RunAndAnswer(kTarvex, {"-s.qpi", "-u.qpi"}).error.empty());
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
}

} // namespace
} // namespace tarvex::e2e
