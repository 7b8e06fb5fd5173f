// An independent reading of the association rules over the store's direct
// view, for registries without injected faults: what the check must answer,
// what the set and remove routines must leave behind, and whether a box
// tells the truth about the registry at the moment it is shown.
#pragma once

#include "platform/memory/memory_registry.h"
#include "platform/memory/windowless_gui.h"

#include <optional>
#include <string>

namespace tarvex::fuzz::model {

// The extension key's name for a text as typed ("." put in front); nullopt
// when it would name no key directly under the root.
std::optional<std::string> ExtensionKeyOf(const std::string& text);

// The key a ProgID names (one leading "\" dropped); nullopt for an empty
// name or one with an empty part.
std::optional<std::string> ProgIdKeyOf(const std::string& progId);

// What the registry object reads from the default value of the key at path
// (below HKCR): nullopt when reading raises a registry error (data of a type
// other than a string).
std::optional<std::string> ReadDefault(const memory::MemoryRegistry& store,
                                       const std::string& path);

// The check's answer; nullopt when it must raise a registry error.
std::optional<bool> IsAssociated(const memory::MemoryRegistry& store, const std::string& text);

// Another extension key names the same ProgID.
bool NamedElsewhere(const memory::MemoryRegistry& store, const std::string& progIdKey,
                    const std::string& extensionKey);

// What a removal must do, taken before it runs.
struct RemovalPlan {
    bool raises = false;
    bool result = false;
    std::string extensionKey;     // gone afterwards when result
    std::string progIdKey;        // gone afterwards when 'deletesProgId'
    bool deletesProgId = false;   // the ProgID's tree goes with it
    bool keepsProgIdTree = false; // the ProgID's tree stays exactly as it was
};
RemovalPlan PlanRemoval(const memory::MemoryRegistry& store, const std::string& text);

// Checks a command-line box against the registry as it is while the box is
// up (the check's, set's and unset's boxes about an extension).
void CheckBoxTellsTheTruth(const memory::MemoryRegistry& store, const memory::ShownBox& box);

} // namespace tarvex::fuzz::model
