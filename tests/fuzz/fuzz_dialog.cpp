// Fuzzes the main dialog: a fuzzed registry, then a fuzzed sequence of
// user actions (tick or untick a box, Apply) ended by Exit, by closing the
// window or not at all, with a fuzzed way of answering the error report.
#include "app/program.h"
#include "assoc/association.h"
#include "assoc/file_types.h"
#include "forms/unit1.h"
#include "fuzz_invariants.h"
#include "fuzz_reference_model.h"
#include "fuzz_registry_builder.h"
#include "platform/memory/memory_registry.h"
#include "platform/memory/recording_shell.h"
#include "platform/memory/windowless_gui.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tarvex;
using namespace tarvex::fuzz;

enum class ActionKind { Tick, Untick, Apply, Exit, Close };

struct Action {
    ActionKind kind;
    std::size_t type = 0; // for Tick and Untick: the index in the table
};

std::string Describe(const Action& action) {
    switch (action.kind) {
    case ActionKind::Tick:
        return "tick " + std::string(kFileTypes[action.type].extension);
    case ActionKind::Untick:
        return "untick " + std::string(kFileTypes[action.type].extension);
    case ActionKind::Apply:
        return "Apply";
    case ActionKind::Exit:
        return "Exit";
    default:
        return "close";
    }
}

std::vector<Action> ConsumeActions(FuzzedDataProvider& input) {
    std::vector<Action> actions(static_cast<std::size_t>(input.ConsumeIntegralInRange(0, 12)));
    for (Action& action : actions) {
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0:
        case 1:
            action.kind = ActionKind::Tick;
            break;
        case 2:
            action.kind = ActionKind::Untick;
            break;
        default:
            action.kind = ActionKind::Apply;
            break;
        }
        action.type = input.ConsumeIntegralInRange<std::size_t>(0, kFileTypes.size() - 1);
    }
    switch (input.ConsumeIntegralInRange(0, 2)) { // how the user leaves
    case 0:
        actions.push_back({ActionKind::Exit});
        break;
    case 1:
        actions.push_back({ActionKind::Close});
        break;
    default:
        break; // the window vanishes with the loop still running
    }
    return actions;
}

// The boxes show exactly whether each extension is associated, as a fresh
// check of the store says.
void RequireTicksMirrorRegistry(memory::MemoryRegistry& store, const TfrmMain& form,
                                const std::string& after) {
    TRegistry reg(store);
    for (const FileType& type : kFileTypes) {
        bool associated = false;
        try {
            associated = IsAssociated(reg, std::string(type.extension));
        } catch (const ERegistryException&) {
            Fail("the refresh after " + after + " read " + std::string(type.extension) +
                 " without error, a fresh check raises");
        }
        Require(form.CheckBoxFor(type).Checked() == associated,
                "the box of " + std::string(type.extension) +
                    " does not match the registry after " + after);
    }
}

void Perform(gui::TApplication& app, TfrmMain& form, const Action& action) {
    switch (action.kind) {
    case ActionKind::Tick:
    case ActionKind::Untick:
        form.CheckBoxFor(kFileTypes[action.type]).SetChecked(action.kind == ActionKind::Tick);
        break;
    case ActionKind::Apply:
        memory::ClickButton(app, *form.btnSET);
        break;
    case ActionKind::Exit:
        memory::ClickButton(app, *form.btnCancel);
        break;
    case ActionKind::Close:
        memory::RequestClose(app, form);
        break;
    }
}

void RunOnce(FuzzedDataProvider& input) {
    memory::MemoryRegistry store;
    const bool faultFree = !BuildRegistry(input, store);
    const std::vector<Action> actions = ConsumeActions(input);
    const auto answerPattern = input.ConsumeIntegral<std::uint8_t>();

    // Apply sets or removes the seven table extensions, nothing else.
    ChangeFence fence;
    for (const FileType& type : kFileTypes) {
        fence.AllowExtension(store, std::string(type.extension));
    }
    fence.AllowTableProgIds();
    const auto before = store.Dump();
    if (Verbose()) {
        PrintDump("registry", before);
    }

    memory::RecordingShell shell;
    memory::WindowlessGui gui;
    BoxAnswers answers(answerPattern);
    gui.answer = [&](const memory::ShownBox& box) {
        if (faultFree) {
            model::CheckBoxTellsTheTruth(store, box);
        }
        return answers(box);
    };
    gui.script = [&](gui::TApplication& app, gui::TForm& mainForm) {
        auto& form = static_cast<TfrmMain&>(mainForm);
        Require(form.Registry() != nullptr, "the form has no registry object once shown");
        RequireCleanRegistryObject(*form.Registry(), "the refresh on show");
        if (answers.Boxes().empty()) {
            RequireTicksMirrorRegistry(store, form, "show");
        }
        for (const Action& action : actions) {
            if (app.Terminated()) {
                break; // the loop has ended: no more input reaches the form
            }
            if (Verbose()) {
                std::fprintf(stderr, "action %s\n", Describe(action).c_str());
            }
            const std::size_t boxesBefore = answers.Boxes().size();
            const std::size_t notificationsBefore = shell.notifications.size();
            Perform(app, form, action);
            const bool boxShown = answers.Boxes().size() != boxesBefore;
            Require(answers.Boxes().size() - boxesBefore <= 1,
                    "more than one box for " + Describe(action));
            Require(form.Registry() != nullptr, "the form lost its registry object");
            RequireCleanRegistryObject(*form.Registry(), Describe(action));
            Require(store.OpenHandleCount() == 0,
                    "a handle is left open after " + Describe(action));
            if (action.kind == ActionKind::Apply && !boxShown) {
                Require(shell.notifications.size() == notificationsBefore + 1,
                        "Apply did not tell the shell once");
                RequireTicksMirrorRegistry(store, form, "Apply");
            }
        }
    };

    const int status = RunProgram(Platform{store, shell, gui}, {});
    CheckAfterRun(input, store, fence, before, {}, answers.Boxes(), status, faultFree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    RunOnce(input);
    return 0;
}
