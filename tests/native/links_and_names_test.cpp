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

// The ProgID is read in the registry's own spelling, so it names exactly the
// key it spells, never the one its best fit in the code page would name.
TEST(NamesTest, AProgIdTheCodePageCannotSpellNamesExactlyItsOwnKey) {
    MemoryRegistry store;
    store.PutString(Hkcr(".qpi"), "", "Victim\xc4\x81pp"); // a-macron, no key of that name
    PutAssociation(store, ".other", "Victimapp");          // what best fit would read
    MemoryRegistry victim;
    PutAssociation(victim, ".other", "Victimapp");
    TRegistry reg(store);
    EXPECT_FALSE(IsAssociated(reg, ".qpi"));
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi")) << "an extension key naming no ProgID key goes";
    EXPECT_EQ(store.Dump(), victim.Dump());

    PutAssociation(store, ".qpi", "Victim\xc4\x81pp");
    EXPECT_TRUE(IsAssociated(reg, ".qpi"));
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_TRUE(store.KeyExists(Hkcr("Victim\xc4\x81pp\\shell\\open\\command"))) << "not ours";
    EXPECT_EQ(store.Dump("HKCR\\Victimapp"), victim.Dump("HKCR\\Victimapp"));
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

// The look-up reads other extension keys in the registry's own spelling:
// one whose name or value the code page cannot spell names no ProgID of
// ours, and ours goes.
TEST(NamesTest, AnotherExtensionTheCodePageCannotSpellLeavesTheProgIdFree) {
    MemoryRegistry store;
    PutAssociation(store, kFileTypes[0]);
    store.PutString(Hkcr(".\xd0\x96"), "", "unrelated");
    store.PutString(Hkcr(".doc"), "", "Word.\xd0\x94\xd0\xbe\xd0\xba");
    TRegistry reg(store);
    EXPECT_TRUE(RemoveAssociation(reg, ".qpi"));
    EXPECT_FALSE(store.KeyExists(Hkcr("QuorvenProject")));
}

} // namespace
} // namespace tarvex::testing
