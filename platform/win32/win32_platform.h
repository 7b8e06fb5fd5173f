// Factories of the real backends over advapi32, shell32 and user32. This
// header includes no Windows header, so the program's entry point stays
// portable C++.
#pragma once

#include "platform/gui/application.h"
#include "platform/registry/raw_registry.h"
#include "platform/shell.h"

#include <memory>

namespace tarvex::win32 {

// RawRegistry over the ANSI registry functions of advapi32.
std::unique_ptr<reg::RawRegistry> CreateRegistry();
// SHChangeNotify of shell32.
std::unique_ptr<ShellNotifier> CreateShellNotifier();
// Windows, controls, message boxes and the message loop over user32/comctl32.
std::unique_ptr<gui::GuiBackend> CreateGuiBackend();

} // namespace tarvex::win32
