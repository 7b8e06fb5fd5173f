// Building a Windows command line whose arguments a program's C run time
// (MSVCRT, and so MinGW programs) splits back into exactly the given strings.
#pragma once

#include <string>
#include <vector>

namespace tarvex::e2e {

// One argument as the run time's parser reads it back: left as it is when it
// has no blank, tab, newline or quote and is not empty; otherwise in double
// quotes, with a quote escaped by a backslash and the backslashes that
// precede a quote (or the closing quote) doubled.
std::string QuoteArgument(const std::string& argument);

// The program in quotes (the first word is read up to the next quote, with
// no escapes), then the quoted arguments, separated by blanks.
std::string BuildCommandLine(const std::string& program, const std::vector<std::string>& args);

// A Unix path /x/y as Wine's drive Z: shows it (Z:\x\y); any other path
// is returned unchanged.
std::string WindowsPathOf(const std::string& path);

} // namespace tarvex::e2e
