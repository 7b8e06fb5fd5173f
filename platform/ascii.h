// Plain ASCII text: every ANSI code page of Windows, UTF-8 and UTF-16 spell
// these characters alike, and the registry folds their case the simple way.
#pragma once

#include <type_traits>

namespace tarvex {

// True when every character of text (a string of char or wchar_t) is ASCII.
template <class Text> bool IsAscii(const Text& text) {
    for (const auto c : text) {
        using Unit = std::make_unsigned_t<std::remove_cv_t<decltype(c)>>;
        if (static_cast<Unit>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace tarvex
