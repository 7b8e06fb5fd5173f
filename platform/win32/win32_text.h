// Exact conversions between UTF-8, UTF-16 and the ANSI code page, over
// MultiByteToWideChar and WideCharToMultiByte. Used by the registry backend
// and the command line; included only inside platform/win32.
#pragma once

#include <string>
#include <string_view>

namespace tarvex::win32 {

// False when utf8 is not valid UTF-8.
bool Utf8ToWide(const std::string& utf8, std::wstring* wide);
// False when wide holds an unpaired surrogate.
bool WideToUtf8(const std::wstring& wide, std::string* utf8);
// The same for WTF-8 (platform/wtf8.h), which spells any UTF-16 units, an
// unpaired surrogate too: false when the text is no WTF-8.
bool Wtf8ToWide(const std::string& wtf8, std::wstring* wide);
std::string WideToWtf8(std::wstring_view wide);
// False when a byte sequence is invalid in the ANSI code page.
bool AnsiToWide(const std::string& ansi, std::wstring* wide);
// False when a character has no exact spelling in the ANSI code page (no
// best fit is taken); *ansi then holds the spelling with the code page's
// default character in its place.
bool WideToAnsi(const std::wstring& wide, std::string* ansi);

// The same between the ANSI code page and UTF-8. Utf8ToAnsi takes WTF-8: an
// unpaired surrogate, which no code page spells, gives the default
// character and false; text that is no WTF-8 is read with U+FFFD in the
// place of each bad sequence, and gives false.
bool AnsiToUtf8(const std::string& ansi, std::string* utf8);
bool Utf8ToAnsi(const std::string& utf8, std::string* ansi);

} // namespace tarvex::win32
