// Fuzzes the main dialog: a fuzzed registry, then a fuzzed sequence of
// user actions (tick or untick a box, Apply) ended by Exit, by closing the
// window or not at all, with a fuzzed way of answering the error report.
// In a registry without injected faults a twin store follows the session
// after the reference model and must match the program's store, and the
// model's boxes the form's, after every action.
#include "app/program.h"
#include "assoc/association.h"
#include "assoc/file_types.h"
#include "forms/unit1.h"
#include "fuzz_invariants.h"
#include "fuzz_reference_model.h"
#include "fuzz_registry_builder.h"
#include "fuzz_run_model.h"
#include "platform/memory/memory_registry.h"
#include "platform/memory/recording_shell.h"
#include "platform/memory/windowless_gui.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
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

using BoxStates = std::array<bool, kFileTypes.size()>;

BoxStates BoxesOf(const TfrmMain& form) {
    BoxStates states{};
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        states[i] = form.CheckBoxFor(kFileTypes[i]).Checked();
    }
    return states;
}

// The boxes a refresh that has just run ticked: all it showed ticked, or,
// when a registry error stopped it, those before the first type whose check
// raises. The refresh only reads, so a fresh check meets the same error.
BoxStates TickedByRefresh(memory::MemoryRegistry& store, const TfrmMain& form, bool raised) {
    BoxStates ticked = BoxesOf(form);
    if (!raised) {
        return ticked;
    }
    TRegistry reg(store);
    bool stopped = false;
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        if (!stopped) {
            try {
                IsAssociated(reg, std::string(kFileTypes[i].extension));
            } catch (const ERegistryException&) {
                stopped = true;
            }
        }
        ticked[i] = ticked[i] && !stopped;
    }
    Require(stopped, "the refresh raised, a fresh check of every type does not");
    return ticked;
}

// The store matches the model's twin and the boxes the model's boxes.
void RequireModelState(const memory::MemoryRegistry& store, const memory::MemoryRegistry& twin,
                       const TfrmMain& form, const model::DialogSession& session,
                       const std::string& after) {
    Require(store.Dump() == twin.Dump(), after + " left the registry other than the model does");
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        Require(form.CheckBoxFor(kFileTypes[i]).Checked() == session.Checked(i),
                "the box of " + std::string(kFileTypes[i].extension) + " after " + after +
                    " is not the model's");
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

void RunOnce(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    memory::MemoryRegistry store;
    const bool faultFree = !BuildRegistry(input, store);
    FuzzedDataProvider twinInput(data, size);
    memory::MemoryRegistry twin;
    BuildRegistry(twinInput, twin);
    const std::vector<Action> actions = ConsumeActions(input);
    const auto answerPattern = input.ConsumeIntegral<std::uint8_t>();

    // Apply sets or removes the seven table extensions, nothing else,
    // whatever their keys name.
    ChangeFence fence;
    for (const FileType& type : kFileTypes) {
        fence.AllowExtension(std::string(type.extension));
    }
    fence.AllowTableProgIds();
    const auto before = store.Dump();
    const auto outsideBefore = fence.Outside(before);
    const auto kept = KeysNoRunMayDelete(store, fence);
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
    model::DialogSession session(twin);
    gui.script = [&](gui::TApplication& app, gui::TForm& mainForm) {
        auto& form = static_cast<TfrmMain&>(mainForm);
        Require(form.Registry() != nullptr, "the form has no registry object once shown");
        RequireCleanRegistryObject(*form.Registry(), "the refresh on show");
        const bool showRaised = !answers.Boxes().empty();
        if (!showRaised) {
            RequireTicksMirrorRegistry(store, form, "show");
        }
        if (faultFree) {
            Require(session.Refresh() == !showRaised,
                    showRaised ? "the refresh on show raised, the model's does not"
                               : "the refresh on show did not raise, the model's does");
            RequireModelState(store, twin, form, session, "show");
        }
        // Which boxes the last refresh ticked, faults or not: those it
        // showed ticked before the type where it stopped.
        BoxStates tickedByRefresh = TickedByRefresh(store, form, showRaised);
        for (const Action& action : actions) {
            if (app.Terminated()) {
                break; // the loop has ended: no more input reaches the form
            }
            if (Verbose()) {
                std::fprintf(stderr, "action %s\n", Describe(action).c_str());
            }
            const std::size_t boxesBefore = answers.Boxes().size();
            const std::size_t notificationsBefore = shell.notifications.size();
            const auto dumpBefore = store.Dump();
            const BoxStates boxesBeforeAction = BoxesOf(form);
            Perform(app, form, action);
            const bool boxShown = answers.Boxes().size() != boxesBefore;
            Require(answers.Boxes().size() - boxesBefore <= 1,
                    "more than one box for " + Describe(action));
            Require(form.Registry() != nullptr, "the form lost its registry object");
            RequireCleanRegistryObject(*form.Registry(), Describe(action));
            Require(store.OpenHandleCount() == 0,
                    "a handle is left open after " + Describe(action));
            const auto dumpAfter = store.Dump();
            Require(fence.Outside(dumpAfter) == outsideBefore,
                    Describe(action) + " changed keys outside the seven associations");
            RequireKeysKept(store, kept, Describe(action));
            if (action.kind == ActionKind::Apply) {
                for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
                    const std::string extension(kFileTypes[i].extension);
                    Require(boxesBeforeAction[i] || tickedByRefresh[i] ||
                                TreeLines(dumpAfter, extension) == TreeLines(dumpBefore, extension),
                            "Apply changed " + extension + ", whose box no refresh ticked");
                }
                // The shell hears of the change just before the refresh; an
                // error before that leaves the last refresh's ticks.
                if (shell.notifications.size() != notificationsBefore) {
                    tickedByRefresh = TickedByRefresh(store, form, boxShown);
                }
            }
            if (action.kind == ActionKind::Apply && !boxShown) {
                Require(shell.notifications.size() == notificationsBefore + 1,
                        "Apply did not tell the shell once");
                RequireTicksMirrorRegistry(store, form, "Apply");
            }
            if (faultFree) {
                switch (action.kind) {
                case ActionKind::Tick:
                case ActionKind::Untick:
                    session.SetChecked(action.type, action.kind == ActionKind::Tick);
                    break;
                case ActionKind::Apply:
                    Require(session.Apply() == !boxShown,
                            boxShown ? "Apply raised, the model's does not"
                                     : "Apply did not raise, the model's does");
                    break;
                default:
                    break;
                }
                RequireModelState(store, twin, form, session, Describe(action));
            }
        }
    };

    const int status = RunProgram(Platform{store, shell, gui}, {});
    RequireKeysKept(store, kept, "the dialog");
    if (faultFree) {
        Require(store.Dump() == twin.Dump(), "the dialog left the registry other than the model");
    }
    CheckAfterRun(input, store, fence, before, {}, answers.Boxes(), status, faultFree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RunOnce(data, size);
    return 0;
}
