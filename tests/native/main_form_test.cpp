// The main dialog driven through the windowless GUI: the stored form, the
// refresh, Apply, Exit and the close request.
#include "forms/unit1.h"
#include "test_support.h"

#include <map>

namespace tarvex::testing {
namespace {

using memory::ClickButton;
using memory::RequestClose;

// The cast is a static_cast with no run-time check, so it is only valid on a form that really is a
// TfrmMain; every script in this file relies on the harness showing that dialog.
TfrmMain& Form(gui::TForm& form) {
    return static_cast<TfrmMain&>(form);
}

// The boxes' ticks in table order.
std::vector<bool> Ticks(const TfrmMain& form) {
    std::vector<bool> ticks;
    // Walks kFileTypes rather than Controls(), so index i here means kFileTypes[i], the same index
    // that TicksOf and Tick take; Controls() lists the boxes in another order.
    for (const FileType& type : kFileTypes) {
        ticks.push_back(form.CheckBoxFor(type).Checked());
    }
    return ticks;
}

// Builds an expected tick vector of kFileTypes.size() entries with only the listed indexes set;
// for example TicksOf({4}) gives seven entries with only the fifth true. Each index must be below
// kFileTypes.size(), since operator[] does no bounds check; a repeated index just sets the same
// entry again.
std::vector<bool> TicksOf(std::initializer_list<std::size_t> indexes) {
    std::vector<bool> ticks(kFileTypes.size(), false);
    for (std::size_t i : indexes) {
        ticks[i] = true;
    }
    return ticks;
}

void Tick(TfrmMain& form, std::size_t index, bool checked) {
    // Sets the state directly through SetChecked, so nothing is written to the registry until
    // Apply is clicked.
    form.CheckBoxFor(kFileTypes[index]).SetChecked(checked);
}

TEST(MainFormTest, StoredFormPropertiesAndComponents) {
    // The form is built but never shown, so no refresh has run; this is why every box below is
    // expected unticked.
    ProgramHarness h;
    gui::TApplication app(h.gui);
    TfrmMain form(app, h.store, h.shell);
    EXPECT_EQ(form.Name, "frmMain");
    EXPECT_EQ(form.Caption, "Tarvex");
    EXPECT_EQ(form.ClientWidth, 187);
    EXPECT_EQ(form.ClientHeight, 169);
    EXPECT_EQ(form.Position, gui::TPosition::poScreenCenter);
    EXPECT_EQ(form.BorderStyle, gui::TFormBorderStyle::bsDialog);
    EXPECT_EQ(form.BorderIcons, gui::biSystemMenu | gui::biMinimize);
    // Before the form is shown it holds no registry object; the lifecycle test near the end shows
    // that DoShow creates it.
    EXPECT_EQ(form.Registry(), nullptr);

    struct Expected {
        std::string name, caption;
        int left, top, width, height, tabOrder;
    };
    // Listed in Controls() order, which is also tab order: .qfm's box comes third and .qpk's
    // fourth here, while the table order in boxNames below has them the other way round, and
    // likewise for .pp and .inc.
    const std::vector<Expected> expected{
        {"chkQPI", ".qpi", 8, 8, 36, 19, 0},      {"chkQPR", ".qpr", 64, 8, 37, 19, 1},
        {"chkQFM", ".qfm", 8, 40, 41, 19, 2},     {"chkQPK", ".qpk", 120, 8, 39, 19, 3},
        {"chkPAS", ".pas", 8, 72, 41, 19, 4},     {"chkINC", ".inc", 64, 40, 39, 19, 5},
        {"chkPP", ".pp", 64, 72, 37, 19, 6},      {"btnSET", "Apply", 104, 136, 72, 25, 7},
        {"btnCancel", "Exit", 8, 136, 72, 25, 8},
    };
    ASSERT_EQ(form.Controls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const gui::TControl& c = *form.Controls()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(c.Name, e.name);
        EXPECT_EQ(c.Caption, e.caption) << e.name;
        EXPECT_EQ((std::vector<int>{c.Left, c.Top, c.Width, c.Height, c.TabOrder}),
                  (std::vector<int>{e.left, e.top, e.width, e.height, e.tabOrder}))
            << e.name;
        EXPECT_TRUE(c.TabStop) << e.name;
    }
    // In kFileTypes order, so boxNames[i] is the box that CheckBoxFor(kFileTypes[i]) must return.
    const std::vector<std::string> boxNames{"chkQPI", "chkQPR", "chkQPK", "chkQFM",
                                            "chkPAS", "chkPP",  "chkINC"};
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        const FileType& type = kFileTypes[i];
        const gui::TCheckBox& box = form.CheckBoxFor(type);
        EXPECT_EQ(box.Name, boxNames[i]);
        EXPECT_EQ(box.Caption, type.extension);
        EXPECT_FALSE(box.Checked());
        EXPECT_FALSE(box.AllowGrayed);
        EXPECT_TRUE(box.AutoSize);
    }
    EXPECT_EQ(form.chkQPI->Name, "chkQPI");
    EXPECT_EQ(form.chkPP->Name, "chkPP");
    // Apply and Exit both carry a modal result, but neither is marked Default or Cancel.
    EXPECT_EQ(form.btnSET->ModalResult, gui::mrOk);
    EXPECT_EQ(form.btnCancel->ModalResult, gui::mrCancel);
    EXPECT_FALSE(form.btnSET->Default || form.btnSET->Cancel);
    EXPECT_FALSE(form.btnCancel->Default || form.btnCancel->Cancel);
}

// associated holds indexes into kFileTypes whose table association is stored before the dialog
// opens.
struct RefreshCase {
    std::string name;
    std::vector<std::size_t> associated;
};

class RefreshTest : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshTest, EachBoxIsTickedExactlyWhenItsExtensionIsAssociated) {
    ProgramHarness h;
    for (std::size_t i : GetParam().associated) {
        PutAssociation(h.store, kFileTypes[i]);
    }
    std::vector<bool> shown;
    // The script runs while the dialog is shown, after the refresh at show time, so the captured
    // ticks are what that refresh produced; Exit then ends the loop.
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        shown = Ticks(Form(form));
        ClickButton(app, *Form(form).btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
    std::vector<bool> expected(kFileTypes.size(), false);
    for (std::size_t i : GetParam().associated) {
        expected[i] = true;
    }
    EXPECT_EQ(shown, expected);
}

// The last lambda gives each instance a readable name from its case; OnlyPp uses index 5, which is
// .pp in table order.
INSTANTIATE_TEST_SUITE_P(Associations, RefreshTest,
                         ::testing::Values(RefreshCase{"None", {}}, RefreshCase{"OnlyPas", {4}},
                                           RefreshCase{"OnlyPp", {5}},
                                           RefreshCase{"All", {0, 1, 2, 3, 4, 5, 6}}),
                         [](const auto& instance) { return instance.param.name; });

TEST(MainFormTest, AnyCompleteAssociationTicksItsBox) {
    ProgramHarness h;
    // The association names a ProgID and command other than the table's, yet the box is still
    // ticked: the refresh asks only for a complete association, not for the table's own one.
    PutAssociation(h.store, ".qfm", "Other.Editor", "other.exe %1");
    std::vector<bool> shown;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        shown = Ticks(Form(form));
        RequestClose(app, form);
    };
    h.Run({});
    // Index 3 is .qfm in table order.
    EXPECT_EQ(shown, TicksOf({3}));
}

// What Apply did to the extension keys at the top of HKEY_CLASSES_ROOT, in
// order: "set" for a value written, "remove" for a deletion.
std::vector<std::string> TopLevelActions(const MemoryRegistry& store) {
    // Keeps only paths of the form "HKCR\.ext" with nothing below: "HKCR\" is five characters, so
    // a backslash found from index 5 on means a subkey. For example "HKCR\.pas" gives "set .pas",
    // while "HKCR\.pas\ShellNew" and "HKCR\QuorvenUnit" are skipped.
    std::vector<std::string> actions;
    for (const auto& call : store.Calls()) {
        if (call.path.rfind("HKCR\\.", 0) != 0 || call.path.find('\\', 5) != std::string::npos) {
            continue;
        }
        std::string action;
        if (call.op == memory::RegOp::SetValue) {
            action = "set " + call.path.substr(5);
        } else if (call.op == memory::RegOp::DeleteKey) {
            action = "remove " + call.path.substr(5);
        } else {
            continue;
        }
        // Consecutive calls with the same action collapse into one entry, so several value writes
        // to one extension key count as a single "set"; a repeat after some other action is kept.
        if (actions.empty() || actions.back() != action) {
            actions.push_back(action);
        }
    }
    return actions;
}

TEST(ApplyTest, OnlyPasLeftTickedRemovesAndSetsInTableOrderThenNotifiesOnceAndRefreshes) {
    ProgramHarness h;
    for (const FileType& type : kFileTypes) {
        PutAssociation(h.store, type);
    }
    std::vector<std::string> actions;
    std::vector<bool> after;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        // Every index but 4, so only .pas stays ticked.
        for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) {
            Tick(Form(form), i, false);
        }
        // Calls and events from ticking and from the refresh at show time are cleared here, so
        // what is checked afterwards comes from the Apply click alone.
        h.store.ClearCalls();
        h.gui.events.clear();
        // Taking the actions at the moment of notification proves that every removal and set ran
        // before the single notification.
        h.shell.onNotify = [&] {
            actions = TopLevelActions(h.store);
            h.gui.events.emplace_back("notify");
        };
        ClickButton(app, *Form(form).btnSET);
        after = Ticks(Form(form));
        EXPECT_TRUE(h.gui.visible) << "Apply leaves the dialog open";
        EXPECT_EQ(form.ModalResult, gui::mrOk);
        // busy and idle bracket the notification, so the notification falls inside Apply's busy
        // period.
        EXPECT_EQ(h.gui.events, (std::vector<std::string>{"busy", "notify", "idle"}));
        ClickButton(app, *Form(form).btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
    // Removals and the one set come in table order, one per extension, not as all removals first.
    EXPECT_EQ(actions,
              (std::vector<std::string>{"remove .qpi", "remove .qpr", "remove .qpk", "remove .qfm",
                                        "set .pas", "remove .pp", "remove .inc"}));
    EXPECT_EQ(h.shell.notifications.size(), 1u);
    EXPECT_EQ(after, TicksOf({4}));
    TRegistry reg(h.store);
    EXPECT_TRUE(IsAssociated(reg, ".pas"));
    EXPECT_TRUE(h.gui.boxes.empty()) << "Apply reports nothing";
}

TEST(ApplyTest, NotifiesOnceEvenWhenNothingChangesAndRewritesWhatIsTicked) {
    ProgramHarness h;
    // A complete association with a foreign ProgID shows as ticked, so Apply rewrites it with the
    // table's ProgID.
    PutAssociation(h.store, ".qpi", "Other.Editor", "other.exe");
    PutAssociation(h.store, kFileTypes[6]);
    h.store.PutString(Hkcr(".qpr"), "", "Incomplete"); // no command key: unticked
    h.store.AddKey(Hkcr("Incomplete"));
    std::vector<std::string> firstDump;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        ClickButton(app, *Form(form).btnSET);
        // The second Apply must leave the registry exactly as the first did, so applying unchanged
        // boxes again is a no-op apart from its notification.
        firstDump = h.store.Dump();
        ClickButton(app, *Form(form).btnSET);
        EXPECT_EQ(h.store.Dump(), firstDump);
        EXPECT_EQ(Ticks(Form(form)), TicksOf({0, 6}));
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    // Two notifications, one per Apply, even though the second changed nothing.
    EXPECT_EQ(h.shell.notifications.size(), 2u);
    EXPECT_EQ(h.store.GetString(Hkcr(".qpi")), "QuorvenProject") << "rewritten with the table's";
    EXPECT_EQ(h.store.GetString(Hkcr(".qpr")), "Incomplete")
        << "a box shown unticked is no request to remove";
    EXPECT_TRUE(h.store.KeyExists(Hkcr("Incomplete")));
}

// Apply without touching a box, over extension keys that name what is not
// ours (a system tree, another extension key, another program's ProgID with
// its extension key's own subkeys): nothing is deleted.
TEST(ApplyTest, ApplyWithoutChangesRemovesNothing) {
    ProgramHarness h;
    // None of these keys is one of ours; after Apply each must still be there with the same value.
    h.store.PutString(Hkcr("CLSID\\{00021401-0000-0000-C000-000000000046}"), "", "Shortcut");
    h.store.PutString(Hkcr("Folder\\shell\\explore\\command"), "", "explorer.exe");
    h.store.PutString(Hkcr(".inc"), "", "CLSID");
    h.store.PutString(Hkcr(".pp"), "", "Folder");
    h.store.PutString(Hkcr(".qfm"), "", ".qpr");
    PutAssociation(h.store, ".qpr", "Other.Editor", "other.exe");
    // .pas has subkeys but no default value, so its box stays unticked and its key is left alone.
    h.store.AddKey(Hkcr(".pas\\ShellNew"));
    h.store.PutString(Hkcr(".pas\\OpenWithProgids"), "Other.Editor", "");
    const auto before = h.store.Dump();
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        // Only .qpr is complete and ticked; the other extension keys point at names without an
        // open command of ours, so their boxes start unticked.
        EXPECT_EQ(Ticks(Form(form)), TicksOf({1}));
        Tick(Form(form), 1, false); // the one box the user unticks
        ClickButton(app, *Form(form).btnSET);
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    MemoryRegistry expected;
    expected.PutString(Hkcr("CLSID\\{00021401-0000-0000-C000-000000000046}"), "", "Shortcut");
    expected.PutString(Hkcr("Folder\\shell\\explore\\command"), "", "explorer.exe");
    expected.PutString(Hkcr(".inc"), "", "CLSID");
    expected.PutString(Hkcr(".pp"), "", "Folder");
    expected.PutString(Hkcr(".qfm"), "", ".qpr");
    // Only .qpr's extension key is removed; the foreign ProgID tree it named stays.
    PutAssociation(expected, ".qpr", "Other.Editor", "other.exe");
    expected.RemoveKeyTree(Hkcr(".qpr")); // unticked by the user: its extension key goes
    expected.AddKey(Hkcr(".pas\\ShellNew"));
    expected.PutString(Hkcr(".pas\\OpenWithProgids"), "Other.Editor", "");
    // This guards against the equality below passing only because nothing happened at all.
    EXPECT_NE(h.store.Dump(), before);
    EXPECT_EQ(h.store.Dump(), expected.Dump());
}

// A refresh that a registry error stops leaves the later boxes unticked
// whatever the registry holds; Apply must not take them for a request to
// remove working associations.
TEST(ApplyTest, BoxesTheRefreshNeverReachedLeadToNoRemoval) {
    ProgramHarness h;
    // A value of the wrong type under .qfm stops the show-time refresh at .qfm, the fourth box, so
    // the boxes of .pas, .pp and .inc stay unticked even though they are associated.
    PutDword(h.store, Hkcr(".qfm"));
    for (std::size_t i : {4u, 5u, 6u}) {
        PutAssociation(h.store, kFileTypes[i]);
    }
    const auto before = h.store.Dump();
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        ClickButton(app, *Form(form).btnSET);
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    // One report at show time and one from the refresh after Apply; Apply itself reports nothing,
    // because it removes nothing for boxes the refresh never reached.
    ASSERT_EQ(h.gui.boxes.size(), 2u) << "the refresh at show and after Apply";
    EXPECT_EQ(h.store.Dump(), before);
}

// One Apply unticking all seven reads each other extension key once, and
// leaves the registry as seven removals one after the other would.
TEST(ApplyTest, SevenRemovalsMakeOnePassAndEqualSevenSingleRemovals) {
    // Shared ProgIDs and a ProgID path inside another tree make a removal's keep-or-delete choice
    // depend on the other extension keys; the 30 fillers make each read of those keys countable.
    const auto build = [](MemoryRegistry& store) {
        for (const FileType& type : kFileTypes) {
            PutAssociation(store, type);
        }
        store.PutString(Hkcr(".inc"), "", "QuorvenProject");  // shares .qpi's ProgID
        store.PutString(Hkcr(".qpk"), "", "QuorvenUnit");     // shares .pas's
        store.PutString(Hkcr(".keep"), "", "QuorvenForm\\x"); // into .qfm's tree
        for (int i = 0; i < 30; ++i) {
            store.PutString(Hkcr(".f" + std::to_string(i)), "", "filler");
        }
    };
    MemoryRegistry sequential;
    build(sequential);
    // The baseline removes each extension with its own RemoveAssociation call, so each call reads
    // the other keys afresh.
    TRegistry reg(sequential);
    for (const FileType& type : kFileTypes) {
        RemoveAssociation(reg, std::string(type.extension));
    }

    ProgramHarness h;
    build(h.store);
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
            Tick(Form(form), i, false);
        }
        h.store.ClearCalls();
        ClickButton(app, *Form(form).btnSET);
        std::map<std::string, int> opens;
        for (const auto& call : h.store.Calls()) {
            // Counts Open calls on the filler keys during the one Apply; exactly one per filler
            // shows that the other extension keys are read once, not once per removal.
            if (call.op == memory::RegOp::Open && call.path.rfind("HKCR\\.f", 0) == 0) {
                ++opens[call.path];
            }
        }
        EXPECT_EQ(opens.size(), 30u);
        for (const auto& [path, count] : opens) {
            EXPECT_EQ(count, 1) << path;
        }
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    EXPECT_EQ(h.store.Dump(), sequential.Dump());
    EXPECT_TRUE(h.store.KeyExists(Hkcr("QuorvenForm"))) << ".keep names a key inside it";
    // The ProgID shared by .qpi and .inc goes, since both of them are removed in the same Apply.
    EXPECT_FALSE(h.store.KeyExists(Hkcr("QuorvenProject")));
}

// Apply's look-up of the other extension keys is made at its first removal;
// a box set after that is part of it. Here .qpr, set after .qpi's removal
// read the others, names QuorvenProjectSource, which .inc's removal must
// then keep.
TEST(ApplyTest, TheLookUpFollowsTheSetsOfTheSameApply) {
    ProgramHarness h;
    // .inc starts out naming the ProgID that .qpr's table entry writes, so without .qpr's set
    // being seen, removing .inc would take that tree with it.
    PutAssociation(h.store, ".inc", "QuorvenProjectSource");
    PutAssociation(h.store, kFileTypes[0]);
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 0, false); // .qpi: removed first, which reads the others
        Tick(Form(form), 1, true);  // .qpr: set next, naming QuorvenProjectSource
        Tick(Form(form), 6, false); // .inc: removed last
        ClickButton(app, *Form(form).btnSET);
        EXPECT_EQ(Ticks(Form(form)), TicksOf({1}));
        ClickButton(app, *Form(form).btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".qpi")));
    EXPECT_FALSE(h.store.KeyExists(Hkcr("QuorvenProject")));
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".inc")));
    EXPECT_TRUE(h.store.KeyExists(Hkcr("QuorvenProjectSource\\shell\\open\\command")))
        << ".qpr names it";
    TRegistry reg(h.store);
    EXPECT_TRUE(IsAssociated(reg, ".qpr"));
}

TEST(ApplyTest, ASetThatFailsIsNotReportedAndTheRestGoesOn) {
    ProgramHarness h;
    // Opening .qpi is refused, so its set fails; the test expects Apply to go on with .inc without
    // a report.
    h.store.DenyAccess(Hkcr(".qpi"));
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 0, true);
        Tick(Form(form), 6, true);
        ClickButton(app, *Form(form).btnSET);
        // The refresh after Apply shows .qpi unticked again, because its set never reached the
        // registry.
        EXPECT_EQ(Ticks(Form(form)), TicksOf({6}));
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    EXPECT_TRUE(h.gui.boxes.empty());
    EXPECT_EQ(h.shell.notifications.size(), 1u);
}

TEST(ApplyTest, RegistryErrorAtStepFiveEndsApplyThereAndOkKeepsTheDialogUsable) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[5]); // .pp
    PutAssociation(h.store, kFileTypes[6]); // .inc
    // The write of the default icon under .pas's ProgID fails, which is the fifth step in table
    // order.
    h.store.FailValueWrites(Hkcr("QuorvenUnit\\DefaultIcon"));
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        TfrmMain& f = Form(form);
        Tick(f, 0, true);
        Tick(f, 4, true);
        Tick(f, 5, false);
        Tick(f, 6, false);
        const auto chosen = Ticks(f);
        ClickButton(app, *f.btnSET);
        EXPECT_EQ(h.gui.boxes.size(), 1u);
        EXPECT_TRUE(h.shell.notifications.empty());
        // After the error no refresh runs, so the boxes keep the user's choice rather than the
        // registry state.
        EXPECT_EQ(Ticks(f), chosen) << "no refresh after the error";
        TRegistry reg(h.store);
        EXPECT_TRUE(IsAssociated(reg, ".qpi")) << "step 1 acted";
        EXPECT_TRUE(IsAssociated(reg, ".pp")) << "step 6 did not run";
        EXPECT_TRUE(IsAssociated(reg, ".inc")) << "step 7 did not run";
        // The error leaves the registry object with no current key, so the next Apply opens its
        // paths from the root again.
        EXPECT_FALSE(f.Registry()->HasCurrentKey());
        // The dialog goes on; the next Apply starts again at step 1 from the root.
        Tick(f, 4, false);
        ClickButton(app, *f.btnSET);
        // Still one notification: the failed Apply sent none and the second sent one.
        EXPECT_EQ(h.shell.notifications.size(), 1u);
        EXPECT_EQ(Ticks(f), TicksOf({0}));
        ClickButton(app, *f.btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
    ASSERT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_EQ(h.gui.boxes[0].flags, kReportFlags);
    EXPECT_EQ(h.gui.boxes[0].caption, "tarvex");
    EXPECT_EQ(h.gui.boxes[0].text, "Failed to set data for value \"\".\r\rPress OK to ignore and "
                                   "risk data corruption.\rPress Cancel to kill the program.");
    // The second Apply, with .pas unticked, ran steps 6 and 7 and removed these.
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".pp")));
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".inc")));
    for (const std::string& line : h.store.Dump()) {
        // A key path containing "DefaultIcon\." would mean an extension key got written beneath
        // the icon key left current by the failed write.
        EXPECT_EQ(line.find("DefaultIcon\\."), std::string::npos) << "keys written below another";
    }
}

TEST(ApplyTest, CancelOnTheErrorReportEndsTheProgramWithStatusZero) {
    ProgramHarness h;
    // A value of the wrong type under .qpi makes the refresh fail at the very first box, before
    // the dialog is displayed.
    PutDword(h.store, Hkcr(".qpi"));
    h.gui.answer = [](const ShownBox&) { return gui::kIdCancel; };
    bool afterClick = false;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        ClickButton(app, *Form(form).btnSET);
        afterClick = app.Terminated();
    };
    // The refresh at show time already meets the bad value: Cancel there ends the run.
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_EQ(h.gui.boxes.size(), 1u);
    // The script never ran, because the Cancel answer at show time ended the run first.
    EXPECT_FALSE(afterClick) << "the dialog was never displayed";
    EXPECT_EQ(h.gui.events.back(), "hide frmMain");
}

// An error in Apply ends the program when its report is answered with
// Cancel (status 0), or cannot be shown at all (status 217: nobody saw the
// error, nobody chose to end the run).
struct ApplyErrorEndCase {
    std::string name;
    int answer;
    int status;
};

class ApplyErrorEndTest : public ::testing::TestWithParam<ApplyErrorEndCase> {};

TEST_P(ApplyErrorEndTest, EndsTheProgramWithTheStatusOfTheAnswer) {
    ProgramHarness h;
    h.store.FailValueWrites(Hkcr(".qpi"));
    // GetParam is static in GoogleTest's WithParamInterface, so this lambda with no captures can
    // still call it.
    h.gui.answer = [](const ShownBox&) { return GetParam().answer; };
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 0, true);
        ClickButton(app, *Form(form).btnSET);
        // Termination is already set when the click returns, so the loop ends after this script
        // without another turn.
        EXPECT_TRUE(app.Terminated());
    };
    EXPECT_EQ(h.Run({}), GetParam().status);
    // The loop was left only after termination, never on its own.
    EXPECT_FALSE(h.gui.loopLeftUnterminated);
    EXPECT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_TRUE(h.shell.notifications.empty()) << "the Apply that failed notifies nothing";
}

INSTANTIATE_TEST_SUITE_P(Answers, ApplyErrorEndTest,
                         ::testing::Values(ApplyErrorEndCase{"Cancel", gui::kIdCancel, 0},
                                           ApplyErrorEndCase{"NotShown", 0, 217}),
                         [](const auto& instance) { return instance.param.name; });

TEST(RefreshTest, RegistryErrorAtQfmLeavesTheLaterBoxesAsTheyWere) {
    ProgramHarness h;
    for (std::size_t i : {0u, 2u, 4u, 6u}) {
        PutAssociation(h.store, kFileTypes[i]);
    }
    PutDword(h.store, Hkcr(".qfm"));
    std::vector<bool> shown;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        shown = Ticks(Form(form));
        EXPECT_FALSE(Form(form).Registry()->HasCurrentKey());
        ClickButton(app, *Form(form).btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
    ASSERT_EQ(h.gui.boxes.size(), 1u);
    // 33 characters cover the error line and the two carriage returns after it, so only the
    // message line of the report is checked, not the text that follows it.
    EXPECT_EQ(h.gui.boxes[0].text.substr(0, 33), "Invalid registry data type: \"\".\r\r");
    // Indexes 0 and 2 are .qpi and .qpk, reached before .qfm; .pas and .inc are associated but
    // remain unticked.
    EXPECT_EQ(shown, TicksOf({0, 2})) << "qpi, qpr, qpk refreshed; qfm and later untouched";
}

struct EndCase {
    std::string name;
    bool useExit;
};

class DialogEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(DialogEndTest, EndsWithStatusZeroChangingNothing) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    const auto before = h.store.Dump();
    TRegistry* whileShown = nullptr;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        TfrmMain& f = Form(form);
        whileShown = f.Registry();
        // Box changes without Apply must leave the registry as it was.
        Tick(f, 0, false);
        Tick(f, 3, true);
        if (GetParam().useExit) {
            ClickButton(app, *f.btnCancel);
            EXPECT_EQ(form.ModalResult, gui::mrCancel);
        } else {
            RequestClose(app, form);
        }
        EXPECT_TRUE(app.Terminated());
        // The form is still visible when the close is handled; it is hidden only later, which is
        // the "hide frmMain" event.
        EXPECT_TRUE(h.gui.visible) << "closing does not hide the form by itself";
    };
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_NE(whileShown, nullptr);
    EXPECT_EQ(h.store.Dump(), before);
    EXPECT_TRUE(h.gui.boxes.empty());
    EXPECT_TRUE(h.shell.notifications.empty());
    EXPECT_FALSE(h.gui.loopLeftUnterminated);
    // The events show that the form was shown, became visible and was hidden, with no report in
    // between.
    EXPECT_EQ(h.gui.events, (std::vector<std::string>{"show", "visible", "hide frmMain"}));
    // Every key the form opened was closed by the end of the run.
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
    // The global form pointer is cleared once the form is destroyed.
    EXPECT_EQ(frmMain, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogEndTest,
                         ::testing::Values(EndCase{"Exit", true}, EndCase{"CloseButton", false}),
                         [](const auto& instance) { return instance.param.name; });

// Windows refuses the dialog's window: the loop never starts, and the error
// ends the run through the application's error report, as an error on the
// command line does, with the status that goes with the answer.
struct WindowFailureCase {
    std::string name;
    int answer;
    int status;
};

class WindowFailureTest : public ::testing::TestWithParam<WindowFailureCase> {};

TEST_P(WindowFailureTest, EndsTheRunWithTheErrorReportAndItsStatus) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    const auto before = h.store.Dump();
    // The window cannot be created, so neither OnShow nor the message loop ever runs.
    h.gui.windowFailure = "Cannot create the window of form frmMain";
    h.gui.answer = [](const ShownBox&) { return GetParam().answer; };
    bool looped = false;
    h.gui.script = [&](gui::TApplication&, gui::TForm&) { looped = true; };

    EXPECT_EQ(h.Run({}), GetParam().status);

    ASSERT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_EQ(h.gui.boxes[0].caption, "tarvex");
    EXPECT_EQ(h.gui.boxes[0].flags, kReportFlags);
    EXPECT_EQ(h.gui.boxes[0].text,
              "Cannot create the window of form frmMain.\r\rPress OK to ignore "
              "and risk data corruption.\rPress Cancel to kill the program.");
    EXPECT_FALSE(looped);
    // The report comes before the form is hidden and destroyed.
    EXPECT_EQ(h.gui.events, (std::vector<std::string>{"box tarvex", "hide frmMain"}))
        << "no OnShow; the report comes while the form exists, which is destroyed after it";
    EXPECT_EQ(h.store.Dump(), before);
    EXPECT_TRUE(h.shell.notifications.empty());
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
    EXPECT_EQ(frmMain, nullptr);
}

// OK also ends the run with 217 here, since without a window there is no dialog to go back to;
// only Cancel gives status 0.
INSTANTIATE_TEST_SUITE_P(Answers, WindowFailureTest,
                         ::testing::Values(WindowFailureCase{"Ok", gui::kIdOk, 217},
                                           WindowFailureCase{"Cancel", gui::kIdCancel, 0},
                                           // not shown, as on an unreachable display
                                           WindowFailureCase{"NotShown", 0, 217}),
                         [](const auto& instance) { return instance.param.name; });

TEST(MainFormTest, TheFormsRegistryObjectLivesFromShowToDestroy) {
    ProgramHarness h;
    gui::TApplication app(h.gui);
    auto form = std::make_unique<TfrmMain>(app, h.store, h.shell);
    EXPECT_EQ(form->Registry(), nullptr);
    // DoShow creates the registry object with full access; DoDestroy frees it and leaves the
    // pointer null.
    form->DoShow();
    ASSERT_NE(form->Registry(), nullptr);
    EXPECT_EQ(form->Registry()->Access(), reg::kKeyAllAccess);
    form->DoDestroy();
    EXPECT_EQ(form->Registry(), nullptr);
    form->DoDestroy(); // an empty variable: nothing happens
    EXPECT_EQ(form->Registry(), nullptr);
}

} // namespace
} // namespace tarvex::testing

namespace tarvex::testing {
namespace {

// The registry after an Apply with every box ticked, written out value by
// value from the published layout: a value that lands in another key's
// place (a description where the icon belongs) shows here.
TEST(ApplyTest, AllTickedWritesExactlyTheSevenLayouts) {
    ProgramHarness h;
    // Ticking every box and applying once writes all seven table layouts into an empty store.
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
            Tick(Form(form), i, true);
        }
        ClickButton(app, *Form(form).btnSET);
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    struct Layout {
        const char* extension;
        const char* progId;
        const char* description;
        const char* icon;
    };
    // .pas and .pp share the description and icon path but not the ProgID, so each still gets its
    // own tree.
    const Layout layouts[] = {
        {".qpi", "QuorvenProject", "Quorven Project Information",
         "c:\\quorven\\images\\QuorvenProject.ico"},
        {".qpr", "QuorvenProjectSource", "Quorven Project Main Source",
         "c:\\quorven\\images\\qprfile.ico"},
        {".qpk", "QuorvenPackage", "Quorven Package File",
         "c:\\quorven\\images\\quorvenpackage.ico"},
        {".qfm", "QuorvenForm", "Quorven Form File", "c:\\quorven\\images\\QuorvenForm.ico"},
        {".pas", "QuorvenUnit", "Object Pascal Unit", "c:\\quorven\\images\\QuorvenSource.ico"},
        {".pp", "QuorvenFPCUnit", "Object Pascal Unit", "c:\\quorven\\images\\QuorvenSource.ico"},
        {".inc", "QuorvenInclude", "Object Pascal Include File",
         "c:\\quorven\\images\\includefile.ico"},
    };
    MemoryRegistry expected;
    for (const Layout& l : layouts) {
        // Converted to std::string so that progId + "\\DefaultIcon" concatenates; two const char*
        // operands cannot be added.
        const std::string progId = l.progId;
        expected.PutString(Hkcr(l.extension), "", progId);
        expected.PutString(Hkcr(progId), "", l.description);
        expected.PutString(Hkcr(progId + "\\DefaultIcon"), "", l.icon);
        expected.PutString(Hkcr(progId + "\\shell\\open"), "", "Open with Quorven IDE");
        expected.PutString(Hkcr(progId + "\\shell\\open\\command"), "",
                           "c:\\quorven\\quorven.exe \"%1\"");
    }
    // Comparing the whole dump, value by value, fails on any extra key or on any value written
    // under the wrong key.
    EXPECT_EQ(h.store.Dump(), expected.Dump());
}

TEST(ApplyTest, KeepsTheWindowPaintedWhileItReadsManyExtensionKeys) {
    ProgramHarness h;
    PutAssociation(h.store, kFileTypes[0]);
    // A thousand filler extension keys make the single pass over the other extension keys long
    // enough to need repainting.
    for (int i = 0; i < 1000; ++i) {
        h.store.PutString(Hkcr(".f" + std::to_string(i)), "", "filler");
    }
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 0, false);
        ClickButton(app, *Form(form).btnSET);
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    EXPECT_FALSE(h.store.KeyExists(Hkcr("QuorvenProject")));
    // Painting was kept going at least three times during that one pass.
    EXPECT_GE(h.gui.keepPaintedCount, 3);
}

} // namespace
} // namespace tarvex::testing
