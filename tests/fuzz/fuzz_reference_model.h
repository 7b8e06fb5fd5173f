// An independent reading of the association rules over the store's direct
// view, for registries without injected faults: what the check must answer,
// what the set and remove routines must leave behind, and whether a box
// tells the truth about the registry at the moment it is shown. The set and
// remove steps can also be carried out on a twin store, so that a whole run
// can be followed one routine at a time and compared key for key.
#pragma once

#include "assoc/file_types.h"
#include "platform/memory/memory_registry.h"
#include "platform/memory/windowless_gui.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvex::fuzz::model {

// The extension key's name for a text as typed ("." put in front); nullopt
// when it would name no key directly under the root.
std::optional<std::string> ExtensionKeyOf(const std::string& text);

// The key path a ProgID text names as advapi32 opens it: the text up to its
// first zero, its empty names skipped; nullopt when no name is left.
std::optional<std::string> ProgIdKeyOf(const std::string& progId);

// What the registry object reads from the default value of the key at path
// (below HKCR): nullopt when reading raises a registry error (data of a type
// other than a string).
std::optional<std::string> ReadDefault(const memory::MemoryRegistry& store,
                                       const std::string& path);

// The check's answer; nullopt when it must raise a registry error.
std::optional<bool> IsAssociated(const memory::MemoryRegistry& store, const std::string& text);

// True for the seven ProgIDs of the table, names compared as the registry
// compares them.
bool IsTableProgId(const std::string& progIdKey);

// What the default value of a root extension key leads to when advapi32
// opens it as a key path from the root.
struct KeyNamed {
    enum class Kind { Nothing, Tree };
    Kind kind = Kind::Nothing;
    std::string top; // for Tree: the root key whose tree it lies in, upcased
};
KeyNamed NamedBy(const memory::MemoryRegistry& store, const std::string& extensionKey);

// A root key name the shell could look up as a file's extension: it begins
// with "." and holds no zero character (the look-up's C string would end
// there, short of this key).
bool IsExtensionKeyName(const std::string& name);
// The root extension key leads into the tree of the ProgID key.
bool LeadsInto(const memory::MemoryRegistry& store, const std::string& extensionKey,
               const std::string& progIdKey);
// Another root extension key leads into the tree of the ProgID key.
bool UsedElsewhere(const memory::MemoryRegistry& store, const std::string& progIdKey,
                   const std::string& extensionKey);

// What a removal must do, taken before it runs.
struct RemovalPlan {
    bool raises = false;
    bool result = false;
    std::string extensionKey;              // gone afterwards when result
    std::string progIdKey;                 // what the extension key names, if anything
    std::vector<std::string> removedTrees; // exactly what goes, in a registry without faults
    bool keepsProgIdTree = false;          // the ProgID's tree stays exactly as it was
};
RemovalPlan PlanRemoval(const memory::MemoryRegistry& store, const std::string& text);

// The routines' effect on a twin store: what a removal deletes, what a
// successful set writes.
void CarryOut(memory::MemoryRegistry& twin, const RemovalPlan& plan);
void SetOn(memory::MemoryRegistry& twin, const std::string& text, const FileType& type);

// True when a dump line belongs to the key tree at path (below HKCR),
// letter case ignored.
bool InTree(const std::string& line, const std::string& path);
// A dump without the lines of the given trees (below HKCR).
std::vector<std::string> WithoutTrees(const std::vector<std::string>& dump,
                                      const std::vector<std::string>& trees);

// Checks a command-line box against the registry as it is while the box is
// up (the check's, set's and unset's boxes about an extension).
void CheckBoxTellsTheTruth(const memory::MemoryRegistry& store, const memory::ShownBox& box);

} // namespace tarvex::fuzz::model
