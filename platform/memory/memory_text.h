// Text as the memory store sees it: WTF-8 names, UTF-8 string data, names
// compared by the registry's own case table, and the exact conversion to
// and from code page 1252, the ANSI code page of an English Windows.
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

// The registry's upcase of one UTF-16 code unit (upcase_table.h).
char16_t UpcaseUnit(char16_t unit);
// The unit standing for the unit's case in comparisons and in the order
// subkeys are listed in: the one unit whose upcase is the unit's upcase
// when there is one besides the upcase itself (the lower case), else the
// unit itself. Two units fold alike exactly when their upcases are equal.
char16_t FoldUnit(char16_t unit);

// WTF-8 text with each UTF-16 unit upcased: the name as the registry
// compares it. Bytes that are no WTF-8 are kept as they are.
std::string UpcaseKeyName(std::string_view text);
// WTF-8 text with each UTF-16 unit folded (FoldUnit): equal for two names
// exactly when their upcases are. Bytes that are no WTF-8 are kept.
std::string FoldCase(std::string_view text);
// The folded UTF-16 units of WTF-8 text, which order names as the registry
// lists them: unit by unit, a name before the longer names it begins. A
// byte that is no WTF-8 stands as a unit of its own value.
std::u16string FoldedUnits(std::string_view text);

// Code page 1252 <-> UTF-8 (WTF-8). Every byte is valid in code page 1252;
// a character it cannot spell (an unpaired surrogate too) becomes "?" and
// makes Utf8ToCp1252 false, as does text that is no WTF-8 (each bad byte
// "?").
std::string Cp1252ToUtf8(std::string_view ansi);
bool Utf8ToCp1252(std::string_view utf8, std::string* ansi);

} // namespace tarvex::memory
