/*
 * Carries out -s and -u. Each first searches the stored extension for a file-type token and does
 * nothing without one. It then calls the association routines with RoutineExtension's text,
 * notifies the shell after a successful change and shows a single message box with the outcome.
 */
#include "app/switches.h"

#include "app/named_texts.h"
#include "app/show_msg.h"
#include "assoc/association.h"
#include "assoc/file_types.h"

namespace tarvex {

void SetSwitch(CommandLine& cmd) {
    // The token may sit anywhere in the extension: "mypas" matches the .pas type.
    const FileType* type = FindFileTypeByToken(cmd.strings.extension);
    if (type == nullptr) {
        return; // not one of ours: nothing happens
    }
    ProgramStrings& s = cmd.strings;
    // The type's values are copied into the shared strings, so they keep the last -s's values
    // until another -s overwrites them.
    s.progId = type->progId;
    s.description = type->description;
    s.iconPath = type->iconPath;
    s.verbText = kVerbText;
    s.openCommand = kOpenCommand;

    const std::string& extension = s.extension;
    if (SetAssociation(cmd.reg, RoutineExtension(cmd), s.progId, s.description, s.verbText,
                       s.openCommand, s.iconPath)) {
        NotifyAssociationsChanged(cmd.shell);
        ShowMsg(cmd.app, cid_info(), "Assocciation of '" + extension + "' file type is succesful.");
    } else {
        ShowMsg(cmd.app, cid_error(), "Assocciation of '" + extension + "' file type failed.");
    }
}

void UnsetSwitch(CommandLine& cmd) {
    const std::string& extension = cmd.strings.extension;
    if (FindFileTypeByToken(extension) == nullptr) {
        return;
    }
    // The association is checked first, so an extension that is not associated gets a warning
    // rather than a removal attempt.
    if (!IsAssociated(cmd.reg, RoutineExtension(cmd))) {
        ShowMsg(cmd.app, cid_warn(),
                "Extension '" + extension + "' is NOT registered with Quorven IDE.\r" +
                    "Nothing to delete...");
        return;
    }
    if (RemoveAssociation(cmd.reg, RoutineExtension(cmd))) {
        NotifyAssociationsChanged(cmd.shell);
        ShowMsg(cmd.app, cid_info(),
                "Disassocciation of '" + extension + "' file type is succesful.");
    } else {
        ShowMsg(cmd.app, cid_error(), "Disassocciation of '" + extension + "' file type failed.");
    }
}

} // namespace tarvex
