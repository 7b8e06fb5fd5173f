// Which of the system's icons a message box of another process shows.
//
// The box's icon handle (STM_GETICON) belongs to the other process: neither
// comparing it with this process's LoadIcon() nor GetIconInfo() on it works
// (Wine keeps icon objects per process). So the icon is told by its pixels:
// the static control's area is copied from the screen and compared with each
// system icon drawn here at the same size on the same background.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace tarvex::e2e {

// "error", "question", "warning" or "information"; "none" when the box shows
// no icon; "?" when it shows one that none of these matches within the
// time given for it to be painted.
std::string RecogniseBoxIcon(HWND box, std::chrono::milliseconds patience);

} // namespace tarvex::e2e
