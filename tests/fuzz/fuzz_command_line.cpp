// Fuzzes the command line: a fuzzed registry, a fuzzed argument list and a
// fuzzed way of answering the error report, run through the program body
// over the memory store and the windowless GUI; then the association
// routines called directly on the store the run left behind. In a registry
// without injected faults a twin store follows the run after the reference
// model, argument by argument, and must match the program's store at every
// box.
#include "app/program.h"
#include "fuzz_invariants.h"
#include "fuzz_reference_model.h"
#include "fuzz_registry_builder.h"
#include "fuzz_run_model.h"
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

void RunOnce(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    memory::MemoryRegistry store;
    const bool faultFree = !BuildRegistry(input, store);
    FuzzedDataProvider twinInput(data, size);
    memory::MemoryRegistry twin;
    BuildRegistry(twinInput, twin);

    std::vector<std::string> args(static_cast<std::size_t>(input.ConsumeIntegralInRange(0, 6)));
    for (std::string& arg : args) {
        arg = ConsumeArgument(input);
    }
    const auto answerPattern = input.ConsumeIntegral<std::uint8_t>();

    // The run may change the trees of the extension keys that -s and -u
    // name and of the table's ProgIDs, whatever those extension keys name;
    // -c and everything else changes nothing.
    ChangeFence fence;
    for (const std::string& arg : args) {
        if (arg.size() > 2 && (arg[1] == 's' || arg[1] == 'u')) {
            fence.AllowExtension(arg.substr(2));
        }
    }
    fence.AllowTableProgIds();
    const auto before = store.Dump();

    if (Verbose()) {
        PrintDump("registry", before);
        for (const std::string& arg : args) {
            std::fprintf(stderr, "argument \"%s\"\n", arg.c_str());
        }
    }

    memory::RecordingShell shell;
    memory::WindowlessGui gui;
    BoxAnswers answers(answerPattern);
    model::CommandLineRun modelRun(twin, args);
    const auto outsideBefore = fence.Outside(before);
    const auto kept = KeysNoRunMayDelete(store, fence);
    gui.answer = [&](const memory::ShownBox& box) {
        Require(fence.Outside(store.Dump()) == outsideBefore,
                "the run changed keys outside the associations it may change");
        RequireKeysKept(store, kept, "the run");
        // Without arguments the dialog comes up; its refresh changes nothing.
        if (faultFree && !args.empty()) {
            model::CheckBoxTellsTheTruth(store, box);
            const bool raises = modelRun.NextBox();
            const std::string where = "argument \"" + modelRun.LastArgument() + "\"";
            Require(IsRegistryErrorReport(box) == raises,
                    where + (raises ? " showed no error report where the model raises"
                                    : " showed an error report where the model raises none"));
            Require(store.Dump() == twin.Dump(),
                    where + " left the registry other than the model does");
        }
        return answers(box);
    };

    const int status = RunProgram(Platform{store, shell, gui}, args);
    RequireKeysKept(store, kept, "the run");
    if (faultFree) {
        Require(store.Dump() == twin.Dump(), "the run left the registry other than the model does");
    }
    CheckAfterRun(input, store, fence, before, args, answers.Boxes(), status, faultFree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RunOnce(data, size);
    return 0;
}
