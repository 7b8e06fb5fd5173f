// The services the program reaches the system through. tarvex.exe passes the
// Win32 backends; the native tests pass the memory store and the windowless
// GUI.
#pragma once

#include "platform/gui/application.h"
#include "platform/registry/raw_registry.h"
#include "platform/shell.h"

namespace tarvex {

struct Platform {
    reg::RawRegistry& registry;
    ShellNotifier& shell;
    gui::GuiBackend& gui;
};

} // namespace tarvex
