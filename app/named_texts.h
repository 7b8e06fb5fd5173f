// The main module's named texts: the four message captions and the help
// text. Each has a name, a default value and a current value that starts
// equal to it; nothing in the program assigns a current value.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvex {

struct NamedText {
    std::string_view name;
    std::string_view defaultValue;
    std::string currentValue;
};

// The module whose texts these are.
inline constexpr std::string_view kMainModuleName = "TARVEX";

// The table, in its order: cid_error, cid_help, cid_warn, cid_info, chelpmsg.
const std::array<NamedText, 5>& MainModuleTexts();

// "tarvex.cid_error" and so on: the module's name in lower case, a point and
// the text's own name.
std::string QualifiedName(const NamedText& text);

// Current values, read at the moment they are needed.
const std::string& cid_error();
const std::string& cid_help();
const std::string& cid_warn();
const std::string& cid_info();
const std::string& chelpmsg();

} // namespace tarvex
