#include "platform/memory/memory_text.h"

#include "platform/wtf8.h"

#include <array>
#include <cstdint>

namespace tarvex::memory {

namespace {

// One character decoded from UTF-8: its code point and byte length; length
// 0 when the bytes at the start are no valid UTF-8.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded DecodeOne(std::string_view text) {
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
        code = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07;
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
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

void Encode(char32_t code, std::string* out) {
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

char32_t FoldOne(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs each capital with the small letter after it,
    // except in the runs from U+0139 to U+0148 and from U+0179 to U+017E,
    // where the capital is the odd one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return c % 2 == 1 ? c + 1 : c;
    }
    if (c >= 0x100 && c <= 0x177 && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        return c % 2 == 0 ? c + 1 : c;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    return c;
}

// Code page 1252's characters at 0x80 to 0x9F; the five bytes it leaves
// undefined stand for the control characters of the same value, as
// Windows reads them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToCode(std::uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : byte;
}

// The code page 1252 byte of a character; false when it has none.
bool CodeToCp1252(char32_t code, char* byte) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        *byte = static_cast<char>(code);
        return true;
    }
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == code) {
            *byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const Decoded one = DecodeOne(text);
        if (one.length == 0) {
            return false;
        }
        text.remove_prefix(one.length);
    }
    return true;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    while (!text.empty()) {
        const Wtf8Char one = DecodeWtf8(text);
        units += one.code >= 0x10000 ? 2 : 1;
        text.remove_prefix(one.length == 0 ? 1 : one.length);
    }
    return units;
}

std::string FoldCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    while (!text.empty()) {
        const Decoded one = DecodeOne(text);
        if (one.length == 0) {
            folded += text.front();
            text.remove_prefix(1);
            continue;
        }
        Encode(FoldOne(one.code), &folded);
        text.remove_prefix(one.length);
    }
    return folded;
}

std::string Cp1252ToUtf8(std::string_view ansi) {
    std::string utf8;
    utf8.reserve(ansi.size());
    for (const char c : ansi) {
        Encode(Cp1252ToCode(static_cast<std::uint8_t>(c)), &utf8);
    }
    return utf8;
}

bool Utf8ToCp1252(std::string_view utf8, std::string* ansi) {
    ansi->clear();
    bool exact = true;
    while (!utf8.empty()) {
        const Wtf8Char one = DecodeWtf8(utf8);
        char byte = '?';
        if (one.length == 0 || !CodeToCp1252(one.code, &byte)) {
            exact = false;
            byte = '?';
        }
        *ansi += byte;
        utf8.remove_prefix(one.length == 0 ? 1 : one.length);
    }
    return exact;
}

} // namespace tarvex::memory
