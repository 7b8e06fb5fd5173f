/*
 * Keeps the main module's five named texts in one function-local static table, built on first use
 * with each current value copied from its default. Each accessor reads the table at a fixed index,
 * so the order of the Make calls must match the accessors. QualifiedName prefixes a text's name
 * with the module constant in lower case.
 */
#include "app/named_texts.h"

#include <cctype>

namespace tarvex {

namespace {

// Lines of the help text are separated by a single carriage return.
constexpr std::string_view kHelpText =
    "Command line parameters:\r"
    "-c<ext> or -c<.ext>\r"
    "Checks for assocciation of Quorven with the <ext> filetype.\r"
    "\r"
    "-s<ext> or -s<.ext>\r"
    "Assigns an assocciation of the <ext> filetype with Quorven.\r"
    "\r"
    "-u<ext> or -u<.ext>\r"
    "Deletes an assocciation of the <ext> filetype with Quorven.\r"
    "\r"
    "-h\r"
    "Displays this screen.";

// Name and default point at string literals and kHelpText, which have static storage, so the
// table's views stay valid for the whole run.
NamedText Make(std::string_view name, std::string_view defaultValue) {
    return {name, defaultValue, std::string(defaultValue)};
}

std::array<NamedText, 5>& Table() {
    static std::array<NamedText, 5> table{{
        Make("cid_error", "Error:"),
        Make("cid_help", "Help:"),
        Make("cid_warn", "Warning:"),
        Make("cid_info", "Information:"),
        Make("chelpmsg", kHelpText),
    }};
    return table;
}

} // namespace

const std::array<NamedText, 5>& MainModuleTexts() {
    return Table();
}

std::string QualifiedName(const NamedText& text) {
    std::string name;
    // Each character is converted through unsigned char, because std::tolower needs a non-negative
    // value. "TARVEX" becomes "tarvex".
    for (char c : kMainModuleName) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name + "." + std::string(text.name);
}

const std::string& cid_error() {
    return Table()[0].currentValue;
}
const std::string& cid_help() {
    return Table()[1].currentValue;
}
const std::string& cid_warn() {
    return Table()[2].currentValue;
}
const std::string& cid_info() {
    return Table()[3].currentValue;
}
const std::string& chelpmsg() {
    return Table()[4].currentValue;
}

} // namespace tarvex
