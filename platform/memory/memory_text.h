// Text as the memory store sees it: WTF-8 names and UTF-8 string data,
// compared with letter case folded, and the exact conversion to and from
// code page 1252, the ANSI code page of an English Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex::memory {

// Whether text is valid UTF-8 (no surrogates, no overlong forms).
bool IsValidUtf8(std::string_view text);
// The number of UTF-16 units the WTF-8 text takes (a byte that is no
// WTF-8 counts as one).
std::size_t Utf16Length(std::string_view text);
// The text with letter case folded to lower case, as key names compare:
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters. Bytes that
// are no valid UTF-8 are kept as they are.
std::string FoldCase(std::string_view text);

// Code page 1252 <-> UTF-8 (WTF-8). Every byte is valid in code page 1252;
// a character it cannot spell (an unpaired surrogate too) becomes "?" and
// makes Utf8ToCp1252 false, as does text that is no WTF-8 (each bad byte
// "?").
std::string Cp1252ToUtf8(std::string_view ansi);
bool Utf8ToCp1252(std::string_view utf8, std::string* ansi);

} // namespace tarvex::memory
