// WTF-8: UTF-8 generalised to spell every sequence of UTF-16 code units,
// unpaired surrogates included. The registry's names are UTF-16 strings
// that need not be valid UTF-16 (a name may hold a lone surrogate, as
// "V" U+D800 "x"); WTF-8 carries each such name exactly and spells valid
// UTF-16 as plain UTF-8:
//   - a character is its UTF-8 sequence, a surrogate pair its one 4-byte
//     sequence;
//   - an unpaired surrogate is the 3-byte sequence of its code unit
//     (ED A0..BF xx);
//   - a high surrogate's 3-byte sequence directly followed by a low
//     surrogate's is no WTF-8 (the pair has its 4-byte spelling), nor are
//     overlong forms or code points past U+10FFFF.
// Portable; used by the Win32 registry backend and the memory store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// One character decoded from WTF-8: its code point (an unpaired surrogate's
// code unit) and its length in bytes; length 0 when the bytes at the start
// of the text are no WTF-8.
struct Wtf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};

namespace wtf8_detail {

inline Wtf8Char DecodeSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80) {
        return {first, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1Fu;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0Fu;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07u;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF) {
        return {};
    }
    return {code, length};
}

inline bool IsHighSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}

inline bool IsLowSurrogate(char32_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

} // namespace wtf8_detail

// The character at the start of text, which must not be empty.
inline Wtf8Char DecodeWtf8(std::string_view text) {
    const Wtf8Char one = wtf8_detail::DecodeSequence(text);
    if (one.length == 3 && wtf8_detail::IsHighSurrogate(one.code) && text.size() > 3) {
        // A pair spelled as two surrogates has another spelling: no WTF-8.
        const Wtf8Char next = wtf8_detail::DecodeSequence(text.substr(3));
        if (next.length == 3 && wtf8_detail::IsLowSurrogate(next.code)) {
            return {};
        }
    }
    return one;
}

// Appends the WTF-8 spelling of a code point (or of one unpaired surrogate).
inline void AppendWtf8(char32_t code, std::string* out) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out += static_cast<char>(0xE0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (code >> 18));
        *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Whether text is WTF-8 throughout.
inline bool IsWtf8(std::string_view text) {
    while (!text.empty()) {
        const Wtf8Char one = DecodeWtf8(text);
        if (one.length == 0) {
            return false;
        }
        text.remove_prefix(one.length);
    }
    return true;
}

// Appends the UTF-16 code units of one code point.
template <class Unit> void AppendUtf16(char32_t code, std::basic_string<Unit>* units) {
    static_assert(sizeof(Unit) == 2, "UTF-16 code units");
    if (code < 0x10000) {
        units->push_back(static_cast<Unit>(code));
    } else {
        units->push_back(static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10)));
        units->push_back(static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
}

// The UTF-16 code units text spells; false, with *units unspecified, when
// the text is no WTF-8.
template <class Unit> bool Wtf8ToUtf16(std::string_view text, std::basic_string<Unit>* units) {
    units->clear();
    units->reserve(text.size());
    while (!text.empty()) {
        const Wtf8Char one = DecodeWtf8(text);
        if (one.length == 0) {
            return false;
        }
        AppendUtf16(one.code, units);
        text.remove_prefix(one.length);
    }
    return true;
}

// The WTF-8 spelling of any UTF-16 code units.
template <class Unit> std::string Utf16ToWtf8(std::basic_string_view<Unit> units) {
    static_assert(sizeof(Unit) == 2, "UTF-16 code units");
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(units[i]));
        if (wtf8_detail::IsHighSurrogate(unit) && i + 1 < units.size()) {
            const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(units[i + 1]));
            if (wtf8_detail::IsLowSurrogate(next)) {
                AppendWtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), &text);
                ++i;
                continue;
            }
        }
        AppendWtf8(unit, &text);
    }
    return text;
}

// Walks text as UTF-16 code units: appends mapUnit(unit), a char16_t for a
// char16_t, for each unit it spells to *units (the two units of a
// surrogate pair one by one), and hands a byte that is no WTF-8 to
// strayByte, which may append to *units itself.
template <class MapUnit, class StrayByte>
void AppendMappedUtf16(std::string_view text, std::u16string* units, MapUnit mapUnit,
                       StrayByte strayByte) {
    while (!text.empty()) {
        const Wtf8Char one = DecodeWtf8(text);
        if (one.length == 0) {
            strayByte(text.front());
            text.remove_prefix(1);
            continue;
        }
        const std::size_t at = units->size();
        AppendUtf16(one.code, units);
        for (std::size_t i = at; i < units->size(); ++i) {
            (*units)[i] = mapUnit((*units)[i]);
        }
        text.remove_prefix(one.length);
    }
}

// Text with each of its UTF-16 code units replaced by mapUnit(unit), a
// char16_t for a char16_t; the two units of a surrogate pair are mapped one
// by one. Bytes that are no WTF-8 are kept as they are.
template <class MapUnit> std::string MapUtf16Units(std::string_view text, MapUnit mapUnit) {
    std::string mapped;
    mapped.reserve(text.size());
    std::u16string units;
    const auto flush = [&] {
        mapped += Utf16ToWtf8(std::u16string_view(units));
        units.clear();
    };
    AppendMappedUtf16(text, &units, mapUnit, [&](char byte) {
        flush();
        mapped += byte;
    });
    flush();
    return mapped;
}

} // namespace tarvex
