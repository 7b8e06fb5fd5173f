// Fuzzes the command line: a fuzzed registry, a fuzzed argument list and a
// fuzzed way of answering the error report, run through the program body
// over the memory store and the windowless GUI; then the association
// routines called directly on the store the run left behind.
#include "app/program.h"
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

void RunOnce(FuzzedDataProvider& input) {
    memory::MemoryRegistry store;
    const bool faultFree = !BuildRegistry(input, store);

    std::vector<std::string> args(static_cast<std::size_t>(input.ConsumeIntegralInRange(0, 6)));
    for (std::string& arg : args) {
        arg = ConsumeArgument(input);
    }
    const auto answerPattern = input.ConsumeIntegral<std::uint8_t>();

    // The run may change the trees of the extension keys that -s and -u
    // name, of the ProgIDs those keys named before the run, and of the
    // table's ProgIDs; -c and everything else changes nothing.
    ChangeFence fence;
    for (const std::string& arg : args) {
        if (arg.size() > 2 && (arg[1] == 's' || arg[1] == 'u')) {
            fence.AllowExtension(store, arg.substr(2));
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
    gui.answer = [&](const memory::ShownBox& box) {
        if (faultFree) {
            model::CheckBoxTellsTheTruth(store, box);
        }
        return answers(box);
    };

    const int status = RunProgram(Platform{store, shell, gui}, args);
    CheckAfterRun(input, store, fence, before, args, answers.Boxes(), status, faultFree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    RunOnce(input);
    return 0;
}
