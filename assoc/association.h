// The association routines over HKEY_CLASSES_ROOT. An association is five
// keys, each with a default string value:
//   <extension>                        the ProgID
//   <ProgID>                           the description
//   <ProgID>\DefaultIcon               the icon path
//   <ProgID>\shell\open                the verb text
//   <ProgID>\shell\open\command        the open command
// Each routine sets the registry object's root to HKEY_CLASSES_ROOT, expects
// no key open, and leaves none open however it ends, registry errors
// included, so that the next routine's paths count from the root again.
// Extensions are accepted with or without their leading ".".
#pragma once

#include "assoc/file_types.h"
#include "assoc/progid_uses.h"
#include "platform/classes/registry.h"

#include <string>

namespace tarvex {

// True when the extension key names a non-empty ProgID, the ProgID key
// exists and its command key holds a non-empty open command. Opens keys
// read-only and changes nothing. Raises ERegistryException when a value it
// reads holds data of a type other than a string.
bool IsAssociated(TRegistry& reg, std::string extension);

// The values one association writes, named so that none can take
// another's place.
struct AssociationValues {
    std::string progId;      // the extension key's value
    std::string description; // the ProgID key's
    std::string iconPath;    // the DefaultIcon key's
    std::string verbText;    // the shell\open key's
    std::string openCommand; // the shell\open\command key's
};

// The values of a file type of the table.
AssociationValues ValuesOf(const FileType& type);

// Writes the five keys in the order above, creating what is missing. False
// at the first key that can be neither opened nor created; what was written
// before stays. Raises ERegistryException when a value cannot be stored.
bool SetAssociation(TRegistry& reg, std::string extension, const AssociationValues& values);
// The same with the values one by one, in the order the command line keeps
// them.
bool SetAssociation(TRegistry& reg, std::string extension, std::string progId,
                    std::string description, std::string verbText, std::string openCommand,
                    std::string iconPath);

// Deletes the key at path with every key below it, depth first and in the
// order the registry lists them, each key after the keys below it, as far
// as each key can be opened (with the registry object's rights) and
// deleted. A key that cannot be opened is skipped with its tree, so the keys
// above it stay. A link key is deleted itself; its target is never entered.
// Works under the root the caller set; the current key is left as it was.
void DeleteKeyTree(TRegistry& reg, const std::string& path);

// Removes the extension key's tree and, when the ProgID is one of the seven
// Tarvex writes and no other extension key names it or a key inside it, the
// ProgID's tree. Any other ProgID stays whole. True when the extension key
// is gone afterwards, and the ProgID too where it was to go.
bool RemoveAssociation(TRegistry& reg, std::string extension);
// The same, answering "does another extension key name this ProgID?" from
// uses, which one caller may share across several removals (one pass over
// the root's extension keys in all); uses learns of the extension keys
// removed here.
bool RemoveAssociation(TRegistry& reg, std::string extension, ProgIdUses& uses);

} // namespace tarvex
