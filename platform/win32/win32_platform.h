// Factories of the real backends over advapi32, shell32 and user32, for the
// program's entry point, the Windows test programs and the benchmark. This
// header includes no Windows header.
#pragma once

#include "platform/gui_backend.h"
#include "platform/platform.h"
#include "platform/raw_registry.h"
#include "platform/shell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::win32 {

// RawRegistry over the UTF-16 registry functions of advapi32.
std::unique_ptr<reg::RawRegistry> CreateRegistry();
// The NT path of a key handed out by that registry, in WTF-8
// ("\REGISTRY\User\<SID>\Software\..."), as a link's target names it;
// nullopt for a predefined key or when it cannot be had.
std::optional<std::string> KeyNtPath(reg::Key key);
// SHChangeNotify of shell32.
std::unique_ptr<ShellNotifier> CreateShellNotifier();
// The program's arguments from the Unicode command line (GetCommandLineW,
// CommandLineToArgvW), each converted to the ANSI code page exactly.
std::vector<CommandArgument> CommandLineArguments();
// Windows, controls, message boxes and the message loop over user32 (and
// comctl32, loaded when a form is first shown).
std::unique_ptr<gui::GuiBackend> CreateGuiBackend();

} // namespace tarvex::win32
