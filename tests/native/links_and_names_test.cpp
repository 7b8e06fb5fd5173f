// Link keys and names the ANSI code page cannot spell, met by the set and
// remove routines: nothing is written or deleted through a link, and a name
// that best fit would turn into another key's name names no key.
#include "test_support.h"

namespace tarvex::testing {
namespace {

// Another program's ProgID, which the links below point at.
void PutVictim(MemoryRegistry& store) {
    store.PutString(Hkcr("Victim.App"), "", "victim");
    store.PutString(Hkcr("Victim.App\\shell\\open\\command"), "", "victim.exe \"%1\"");
}

TEST(LinksTest, SetWritesNothingThroughALinkAtAnyOfTheFiveKeys) {
    const std::vector<std::string> links{".qpi", "QuorvenProject", "QuorvenProject\\shell",
                                         "QuorvenProject\\shell\\open\\command"};
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        MemoryRegistry store;
        PutVictim(store);
        store.AddLink(Hkcr(link), Hkcr("Victim.App"));
        const auto victim = store.Dump("HKCR\\Victim.App");
        TRegistry reg(store);
        EXPECT_FALSE(SetAssociation(reg, ".qpi", ValuesOf(kFileTypes[0])));
        EXPECT_EQ(store.Dump("HKCR\\Victim.App"), victim);
        EXPECT_EQ(store.OpenHandleCount(), 0u);
    }
}

TEST(LinksTest, RemovalDeletesALinkInsideOurTreeAndNeverItsTarget) {
    MemoryRegistry store;
    PutVictim(store);
    PutAssociation(store, kFileTypes[0]);
    store.AddLink(Hkcr("QuorvenProject\\shell\\evil"), "HKCR");
    store.AddLink(Hkcr(".qpi\\ShellNew"), Hkcr("Victim.App"));
    const auto victim = store.Dump("HKCR\\Victim.App");
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpi")));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject")));
    EXPECT_EQ(store.Dump("HKCR\\Victim.App"), victim);
}

TEST(LinksTest, AnExtensionKeyOrProgIdThatIsALinkGoesAloneAndItsTargetStays) {
    MemoryRegistry store;
    PutVictim(store);
    store.PutString(Hkcr(".victim"), "", "Victim.App");
    store.AddLink(Hkcr(".qpi"), Hkcr(".victim")); // reads as naming Victim.App
    store.AddLink(Hkcr("QuorvenProject"), Hkcr("Victim.App"));
    store.PutString(Hkcr(".qpr"), "", "QuorvenProject"); // checks through the link
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_TRUE(RemoveAssociation(reg, ".qpr"));
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpi")));
    EXPECT_FALSE(store.KeyExists(Hkcr(".qpr")));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject"))) << "the link itself is ours to delete";
    EXPECT_EQ(store.GetString(Hkcr(".victim")), "Victim.App");
    EXPECT_TRUE(store.KeyExists(Hkcr("Victim.App\\shell\\open\\command")));
}

TEST(NamesTest, AProgIdTheCodePageCannotSpellNamesNoKey) {
    MemoryRegistry store;
    PutAssociation(store, ".qpi", "Victim\xc4\x81pp"); // a-macron
    PutAssociation(store, ".other", "Victimapp");      // what best fit would read
    const auto before = store.Dump();
    TRegistry reg(store);
    EXPECT_FALSE(IsAssociated(reg, ".qpi"));
    EXPECT_FALSE(RemoveAssociation(reg, ".qpi"));
    EXPECT_EQ(store.Dump(), before);
}

TEST(NamesTest, ANameTheCodePageSpellsWorks) {
    MemoryRegistry store;
    PutAssociation(store, ".qpi", "Caf\xc3\xa9"); // e-acute, in code page 1252
    TRegistry reg(store);
    EXPECT_TRUE(IsAssociated(reg, ".qpi"));
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_TRUE(store.KeyExists(Hkcr("Caf\xc3\xa9"))) << "not one of ours";
}

TEST(NamesTest, OurTreeGoesWholeWhateverItsSubkeysAreCalled) {
    MemoryRegistry store;
    PutAssociation(store, kFileTypes[0]);
    store.AddKey(Hkcr("QuorvenProject\\shell\\\xe2\x80\xbd\\command")); // interrobang
    store.AddKey(Hkcr(".qpi\\\xd0\x96"));                               // Cyrillic Zhe
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_EQ(store.Dump(), std::vector<std::string>{});
}

TEST(NamesTest, AnotherExtensionTheCodePageCannotSpellKeepsTheProgId) {
    MemoryRegistry store;
    PutAssociation(store, kFileTypes[0]);
    store.PutString(Hkcr(".\xd0\x96"), "", "unrelated");
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_TRUE(store.KeyExists(Hkcr("QuorvenProject"))) << "the look-up could not read it all";
}

} // namespace
} // namespace tarvex::testing
