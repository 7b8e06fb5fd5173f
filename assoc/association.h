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

#include "platform/registry/registry.h"

#include <string>

namespace tarvex {

// True when the extension key names a non-empty ProgID, the ProgID key
// exists and its command key holds a non-empty open command. Opens keys
// read-only and changes nothing. Raises ERegistryException when a value it
// reads holds data of a type other than a string.
bool IsAssociated(TRegistry& reg, std::string extension);

// Writes the five keys in the order above, creating what is missing. False
// at the first key that can be neither opened nor created; what was written
// before stays. Raises ERegistryException when a value cannot be stored.
bool SetAssociation(TRegistry& reg, std::string extension, std::string progId,
                    std::string description, std::string verbText, std::string openCommand,
                    std::string iconPath);

// Deletes the key at path with every key below it, depth first, as far as
// each key can be opened and deleted. Works under the root the caller set.
void DeleteKeyTree(TRegistry& reg, const std::string& path);

// Removes the ProgID's tree and the extension key's tree. A ProgID that
// another extension key still names is kept. True when the association is
// gone afterwards.
bool RemoveAssociation(TRegistry& reg, std::string extension);

} // namespace tarvex
