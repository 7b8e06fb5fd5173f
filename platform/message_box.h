// Message-box flags and answers: winuser.h's values under the Win32 names
// in CamelCase after a k (MB_OKCANCEL is kMbOkCancel, IDOK kIdOk).
#pragma once

#include <cstdint>

namespace tarvex::gui {

inline constexpr std::uint32_t kMbOk = 0x00;
inline constexpr std::uint32_t kMbOkCancel = 0x01;
inline constexpr std::uint32_t kMbIconError = 0x10;
inline constexpr std::uint32_t kMbIconQuestion = 0x20;
inline constexpr std::uint32_t kMbIconWarning = 0x30;
inline constexpr std::uint32_t kMbIconInformation = 0x40;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

} // namespace tarvex::gui
