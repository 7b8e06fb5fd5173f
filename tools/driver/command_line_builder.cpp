/*
 * Builds a Windows command line from a program path and its arguments. Each argument is quoted so
 * that the usual Windows argument parsing splits the line back into the same strings. Absolute
 * Unix paths are turned into Z: drive paths.
 */
#include "tools/driver/command_line_builder.h"

namespace tarvex::e2e {

std::string QuoteArgument(const std::string& argument) {
    // An empty argument is quoted too, as "", so that it is not lost.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n backslashes give n, and one more escapes the quote.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so that it closes.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string BuildCommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string line = "\"" + program + "\"";
    for (const std::string& argument : args) {
        line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

// For example, "/tmp/a b" becomes "Z:\tmp\a b"; paths not starting with "/" are returned
// unchanged.
std::string WindowsPathOf(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return path;
    }
    std::string result = "Z:" + path;
    for (char& c : result) {
        if (c == '/') {
            c = '\\';
        }
    }
    return result;
}

} // namespace tarvex::e2e
