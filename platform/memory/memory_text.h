// Text as the memory store sees it: WTF-8 names and string data, names
// compared by the registry's own case table, and the exact conversion to
// and from code page 1252, the ANSI code page of an English Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex::memory {

// The number of UTF-16 units the WTF-8 text takes (a byte that is no
// WTF-8 counts as one).
std::size_t Utf16Length(std::string_view text);

// WTF-8 text with each UTF-16 unit upcased by the registry's case table
// (upcase_table.h): the name as the registry compares it. Bytes that are no
// WTF-8 are kept as they are.
std::string UpcaseKeyName(std::string_view text);
// WTF-8 text with each UTF-16 unit folded: replaced by the lower case of
// its upcase (the one other unit with that upcase, if there is one), else
// by its upcase. Two names fold alike exactly when their upcases are
// equal; the fold orders subkeys as the registry lists them. Bytes that
// are no WTF-8 are kept.
std::string FoldCase(std::string_view text);
// The folded UTF-16 units of WTF-8 text, which order names as the registry
// lists them: unit by unit, a name before the longer names it begins. A
// byte that is no WTF-8 stands as a unit of its own value.
std::u16string FoldedUnits(std::string_view text);

// Code page 1252 <-> UTF-8 (WTF-8). Every byte is valid in code page 1252;
// each UTF-16 unit of a character it cannot spell (an unpaired surrogate
// too) becomes "?", so a character beyond the basic plane "??", and makes
// Utf8ToCp1252 false, as does text that is no WTF-8 (each bad byte "?").
std::string Cp1252ToUtf8(std::string_view ansi);
bool Utf8ToCp1252(std::string_view utf8, std::string* ansi);

} // namespace tarvex::memory
