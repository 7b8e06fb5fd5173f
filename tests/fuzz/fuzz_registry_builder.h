// Turns fuzzer input into registry contents and user input for the fuzz
// targets. Every decision takes one byte from the end of the input (through
// FuzzedDataProvider's integral reads), so a seed is simply its decisions in
// reverse order; only free text typed by the user comes from the front.
#pragma once

#include "platform/memory/memory_registry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace tarvex::fuzz {

// Fills the store's HKEY_CLASSES_ROOT: complete and partial associations,
// extension keys naming ProgIDs of every shape (empty, "\", "A\\B", "X\",
// names of other keys, system trees, other programs' ProgIDs, other
// extension keys, names beyond ASCII), trees Tarvex never wrote, values of
// every type (strings with and without their terminating zero, with text
// after a zero, numbers, binary data, no data), trees removed
// again, names code page 1252 cannot spell, names holding a zero character
// inside and beside the asked trees, link keys, and keys that refuse
// access, creation, deletion, value writes, value reads or their subkey
// list. True when it put in any such fault or link key: the reference model
// then does not apply, only the fence and the invariants.
bool BuildRegistry(FuzzedDataProvider& input, memory::MemoryRegistry& store);

// An extension as a user types it after a switch: a table extension with or
// without its ".", in upper case, parts of names and tokens, ".", "\", or
// free bytes (never a zero byte, which no command line can carry).
std::string ConsumeExtensionText(FuzzedDataProvider& input);

// One command-line argument: a switch (-c, -s, -u, -h, unknown letters, one
// character, nothing) followed by an extension text, or free bytes.
std::string ConsumeArgument(FuzzedDataProvider& input);

// True when TARVEX_FUZZ_VERBOSE is set: the targets then print what they
// decoded and what happened, to reproduce a finding by hand.
bool Verbose();

} // namespace tarvex::fuzz
