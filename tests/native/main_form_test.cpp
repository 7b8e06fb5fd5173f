// The main dialog driven through the windowless GUI: the stored form, the
// refresh, Apply, Exit and the close request.
#include "forms/unit1.h"
#include "test_support.h"

namespace tarvex::testing {
namespace {

using memory::ClickButton;
using memory::RequestClose;

TfrmMain& Form(gui::TForm& form) {
    return static_cast<TfrmMain&>(form);
}

// The boxes' ticks in table order.
std::vector<bool> Ticks(const TfrmMain& form) {
    std::vector<bool> ticks;
    for (const FileType& type : kFileTypes) {
        ticks.push_back(form.CheckBoxFor(type).Checked());
    }
    return ticks;
}

std::vector<bool> TicksOf(std::initializer_list<int> indexes) {
    std::vector<bool> ticks(kFileTypes.size(), false);
    for (int i : indexes) {
        ticks[i] = true;
    }
    return ticks;
}

void Tick(TfrmMain& form, int index, bool checked) {
    form.CheckBoxFor(kFileTypes[index]).SetChecked(checked);
}

TEST(MainFormTest, StoredFormPropertiesAndComponents) {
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
    EXPECT_EQ(form.Registry(), nullptr);

    struct Expected {
        std::string name, caption;
        int left, top, width, height, tabOrder;
    };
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
    for (const FileType& type : kFileTypes) {
        const gui::TCheckBox& box = form.CheckBoxFor(type);
        EXPECT_EQ(box.Caption, type.extension);
        EXPECT_FALSE(box.Checked());
        EXPECT_FALSE(box.AllowGrayed);
        EXPECT_TRUE(box.AutoSize);
    }
    EXPECT_EQ(form.chkQPI->Name, "chkQPI");
    EXPECT_EQ(form.chkPP->Name, "chkPP");
    EXPECT_EQ(form.btnSET->ModalResult, gui::mrOk);
    EXPECT_EQ(form.btnCancel->ModalResult, gui::mrCancel);
    EXPECT_FALSE(form.btnSET->Default || form.btnSET->Cancel);
    EXPECT_FALSE(form.btnCancel->Default || form.btnCancel->Cancel);
}

struct RefreshCase {
    std::string name;
    std::vector<int> associated;
};

class RefreshTest : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshTest, EachBoxIsTickedExactlyWhenItsExtensionIsAssociated) {
    ProgramHarness h;
    for (int i : GetParam().associated) {
        PutAssociation(h.store, kFileTypes[i]);
    }
    std::vector<bool> shown;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        shown = Ticks(Form(form));
        ClickButton(app, *Form(form).btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
    std::vector<bool> expected(kFileTypes.size(), false);
    for (int i : GetParam().associated) {
        expected[i] = true;
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Associations, RefreshTest,
                         ::testing::Values(RefreshCase{"None", {}}, RefreshCase{"OnlyPas", {4}},
                                           RefreshCase{"OnlyPp", {5}},
                                           RefreshCase{"All", {0, 1, 2, 3, 4, 5, 6}}),
                         [](const auto& info) { return info.param.name; });

TEST(MainFormTest, AnyCompleteAssociationTicksItsBox) {
    ProgramHarness h;
    PutAssociation(h.store, ".qfm", "Other.Editor", "other.exe %1");
    std::vector<bool> shown;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        shown = Ticks(Form(form));
        RequestClose(app, form);
    };
    h.Run({});
    EXPECT_EQ(shown, TicksOf({3}));
}

// The extension keys opened or created at the top of HKEY_CLASSES_ROOT, in
// order: "set" for a key that is created or written before the next key at
// the top is reached, "remove" for the others.
std::vector<std::string> TopLevelActions(const MemoryRegistry& store) {
    const auto& calls = store.Calls();
    const auto topLevel = [](const memory::RegCall& call) {
        return call.path.rfind("HKCR\\.", 0) == 0 && call.path.find('\\', 5) == std::string::npos &&
               (call.op == memory::RegOp::Create || call.op == memory::RegOp::Open);
    };
    std::vector<std::string> actions;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!topLevel(calls[i])) {
            continue;
        }
        bool written = false;
        for (std::size_t j = i; j < calls.size(); ++j) {
            if (j > i && topLevel(calls[j]) && calls[j].path != calls[i].path) {
                break;
            }
            written = written ||
                      (calls[j].path == calls[i].path && (calls[j].op == memory::RegOp::Create ||
                                                          calls[j].op == memory::RegOp::SetValue));
        }
        const std::string action = (written ? "set " : "remove ") + calls[i].path.substr(5);
        if (actions.empty() || actions.back() != action) {
            actions.push_back(action);
        }
    }
    return actions;
}

TEST(ApplyTest, OnlyPasTickedRemovesAndSetsInTableOrderThenNotifiesOnceAndRefreshes) {
    ProgramHarness h;
    std::vector<std::string> actions;
    std::vector<bool> after;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 4, true);
        h.store.ClearCalls();
        h.gui.events.clear();
        h.shell.onNotify = [&] {
            actions = TopLevelActions(h.store);
            h.gui.events.emplace_back("notify");
        };
        ClickButton(app, *Form(form).btnSET);
        after = Ticks(Form(form));
        EXPECT_TRUE(h.gui.visible) << "Apply leaves the dialog open";
        EXPECT_EQ(form.ModalResult, gui::mrOk);
        ClickButton(app, *Form(form).btnCancel);
    };
    EXPECT_EQ(h.Run({}), 0);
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
    PutAssociation(h.store, ".qpi", "Other.Editor", "other.exe");
    PutAssociation(h.store, kFileTypes[6]);
    h.store.PutString(Hkcr(".qpr"), "", "Incomplete"); // no command key: unticked
    h.store.AddKey(Hkcr("Incomplete"));
    std::vector<std::string> firstDump;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        ClickButton(app, *Form(form).btnSET);
        firstDump = h.store.Dump();
        ClickButton(app, *Form(form).btnSET);
        EXPECT_EQ(h.store.Dump(), firstDump);
        EXPECT_EQ(Ticks(Form(form)), TicksOf({0, 6}));
        ClickButton(app, *Form(form).btnCancel);
    };
    h.Run({});
    EXPECT_EQ(h.shell.notifications.size(), 2u);
    EXPECT_EQ(h.store.GetString(Hkcr(".qpi")), "QuorvenProject") << "rewritten with the table's";
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".qpr"))) << "an incomplete association is removed";
    EXPECT_FALSE(h.store.KeyExists(Hkcr("Incomplete")));
}

TEST(ApplyTest, ASetThatFailsIsNotReportedAndTheRestGoesOn) {
    ProgramHarness h;
    h.store.DenyAccess(Hkcr(".qpi"));
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 0, true);
        Tick(Form(form), 6, true);
        ClickButton(app, *Form(form).btnSET);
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
        EXPECT_EQ(Ticks(f), chosen) << "no refresh after the error";
        TRegistry reg(h.store);
        EXPECT_TRUE(IsAssociated(reg, ".qpi")) << "step 1 acted";
        EXPECT_TRUE(IsAssociated(reg, ".pp")) << "step 6 did not run";
        EXPECT_TRUE(IsAssociated(reg, ".inc")) << "step 7 did not run";
        EXPECT_FALSE(f.Registry()->HasCurrentKey());
        // The dialog goes on; the next Apply starts again at step 1 from the root.
        Tick(f, 4, false);
        ClickButton(app, *f.btnSET);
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
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".pp")));
    EXPECT_FALSE(h.store.KeyExists(Hkcr(".inc")));
    for (const std::string& line : h.store.Dump()) {
        EXPECT_EQ(line.find("DefaultIcon\\."), std::string::npos) << "keys written below another";
    }
}

TEST(ApplyTest, CancelOnTheErrorReportEndsTheProgramWithStatusZero) {
    ProgramHarness h;
    PutDword(h.store, Hkcr(".qpi"));
    h.gui.answer = [](const ShownBox&) { return gui::IDCANCEL; };
    bool afterClick = false;
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        ClickButton(app, *Form(form).btnSET);
        afterClick = app.Terminated();
    };
    // The refresh at show time already meets the bad value: Cancel there ends the run.
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_EQ(h.gui.boxes.size(), 1u);
    EXPECT_FALSE(afterClick) << "the dialog was never displayed";
    EXPECT_EQ(h.gui.events.back(), "hide frmMain");
}

TEST(ApplyTest, CancelOnAnApplyErrorEndsTheProgram) {
    ProgramHarness h;
    h.store.FailValueWrites(Hkcr(".qpi"));
    h.gui.answer = [](const ShownBox&) { return gui::IDCANCEL; };
    h.gui.script = [&](gui::TApplication& app, gui::TForm& form) {
        Tick(Form(form), 0, true);
        ClickButton(app, *Form(form).btnSET);
        EXPECT_TRUE(app.Terminated());
    };
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_FALSE(h.gui.loopLeftUnterminated);
    EXPECT_EQ(h.gui.boxes.size(), 1u);
}

TEST(RefreshTest, RegistryErrorAtQfmLeavesTheLaterBoxesAsTheyWere) {
    ProgramHarness h;
    for (int i : {0, 2, 4, 6}) {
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
    EXPECT_EQ(h.gui.boxes[0].text.substr(0, 33), "Invalid registry data type: \"\".\r\r");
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
        Tick(f, 0, false);
        Tick(f, 3, true);
        if (GetParam().useExit) {
            ClickButton(app, *f.btnCancel);
            EXPECT_EQ(form.ModalResult, gui::mrCancel);
        } else {
            RequestClose(app, form);
        }
        EXPECT_TRUE(app.Terminated());
        EXPECT_TRUE(h.gui.visible) << "closing does not hide the form by itself";
    };
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_NE(whileShown, nullptr);
    EXPECT_EQ(h.store.Dump(), before);
    EXPECT_TRUE(h.gui.boxes.empty());
    EXPECT_TRUE(h.shell.notifications.empty());
    EXPECT_FALSE(h.gui.loopLeftUnterminated);
    EXPECT_EQ(h.gui.events, (std::vector<std::string>{"show", "visible", "hide frmMain"}));
    EXPECT_EQ(h.store.OpenHandleCount(), 0u);
    EXPECT_EQ(frmMain, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogEndTest,
                         ::testing::Values(EndCase{"Exit", true}, EndCase{"CloseButton", false}),
                         [](const auto& info) { return info.param.name; });

TEST(MainFormTest, TheFormsRegistryObjectLivesFromShowToDestroy) {
    ProgramHarness h;
    gui::TApplication app(h.gui);
    auto form = std::make_unique<TfrmMain>(app, h.store, h.shell);
    EXPECT_EQ(form->Registry(), nullptr);
    form->DoShow();
    ASSERT_NE(form->Registry(), nullptr);
    EXPECT_EQ(form->Registry()->Access(), reg::KEY_ALL_ACCESS);
    form->DoDestroy();
    EXPECT_EQ(form->Registry(), nullptr);
    form->DoDestroy(); // an empty variable: nothing happens
    EXPECT_EQ(form->Registry(), nullptr);
}

} // namespace
} // namespace tarvex::testing
