// The services the program reaches the system through. tarvex.exe passes the
// Win32 backends; the native tests pass the memory store and the windowless
// GUI.
#pragma once

#include "platform/gui_backend.h"
#include "platform/raw_registry.h"
#include "platform/shell.h"

#include <string>

namespace tarvex {

struct Platform {
    reg::RawRegistry& registry;
    ShellNotifier& shell;
    gui::GuiBackend& gui;
};

// One command-line argument in the ANSI code page. exact is false when the
// argument as typed holds a character the code page cannot spell exactly;
// text then holds the spelling with the default character ("?") in its
// place.
struct CommandArgument {
    std::string text;
    bool exact = true;
};

} // namespace tarvex
