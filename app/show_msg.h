// The command line's message box: the caption's first character picks the
// icon, and the box has an OK button only.
#pragma once

#include "platform/classes/application.h"

#include <cstdint>
#include <string>

namespace tarvex {

// E: error, H: question, I: information, W: warning (upper case only); any
// other first character, or an empty caption, shows no icon.
std::uint32_t IconForCaption(const std::string& caption);

void ShowMsg(gui::TApplication& app, const std::string& caption, const std::string& text);

} // namespace tarvex
