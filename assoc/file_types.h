// The seven file types of the Quorven IDE, in their fixed order: the order
// of the token search on the command line and of the dialog's refresh and
// Apply. Built in; nothing here is configurable.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvex {

struct FileType {
    std::string_view extension;   // with its leading "."; the extension key's name
    std::string_view token;       // the extension without "."
    std::string_view progId;      // the ProgID key's name
    std::string_view description; // the ProgID key's value
    std::string_view iconPath;    // the DefaultIcon key's value (no icon index)
};

// The open verb's text and command, the same for all seven types. The
// program path stands unquoted; only "%1", the file's path, is quoted.
inline constexpr std::string_view kVerbText = "Open with Quorven IDE";
inline constexpr std::string_view kOpenCommand = "c:\\quorven\\quorven.exe \"%1\"";

inline constexpr std::array<FileType, 7> kFileTypes{{
    {".qpi", "qpi", "QuorvenProject", "Quorven Project Information",
     "c:\\quorven\\images\\QuorvenProject.ico"},
    {".qpr", "qpr", "QuorvenProjectSource", "Quorven Project Main Source",
     "c:\\quorven\\images\\qprfile.ico"},
    {".qpk", "qpk", "QuorvenPackage", "Quorven Package File",
     "c:\\quorven\\images\\quorvenpackage.ico"},
    {".qfm", "qfm", "QuorvenForm", "Quorven Form File", "c:\\quorven\\images\\QuorvenForm.ico"},
    {".pas", "pas", "QuorvenUnit", "Object Pascal Unit", "c:\\quorven\\images\\QuorvenSource.ico"},
    {".pp", "pp", "QuorvenFPCUnit", "Object Pascal Unit", "c:\\quorven\\images\\QuorvenSource.ico"},
    {".inc", "inc", "QuorvenInclude", "Object Pascal Include File",
     "c:\\quorven\\images\\includefile.ico"},
}};

// The first type, in table order, whose token occurs in the text (same
// letter case, any position); null when none does.
const FileType* FindFileTypeByToken(std::string_view text);

} // namespace tarvex
