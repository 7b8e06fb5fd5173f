#include "platform/memory/memory_text.h"

#include "platform/memory/upcase_table.h"
#include "platform/wtf8.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex::memory {

namespace {

// The upcase and the fold of every UTF-16 code unit, made once from the
// generated pairs.
struct CaseTables {
    std::vector<char16_t> upcase;
    std::vector<char16_t> fold;
};

const CaseTables& Tables() {
    static const CaseTables tables = [] {
        CaseTables made{std::vector<char16_t>(0x10000), std::vector<char16_t>(0x10000)};
        for (std::size_t unit = 0; unit < made.upcase.size(); ++unit) {
            made.upcase[unit] = static_cast<char16_t>(unit);
            made.fold[unit] = static_cast<char16_t>(unit);
        }
        for (const UpcasePair& pair : UpcasePairs()) {
            made.upcase[pair.unit] = pair.upcase;
            made.fold[pair.upcase] = pair.unit; // the upcase folds to its lower case
        }
        return made;
    }();
    return tables;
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

char16_t UpcaseUnit(char16_t unit) {
    return Tables().upcase[unit];
}

char16_t FoldUnit(char16_t unit) {
    const CaseTables& tables = Tables();
    return tables.fold[tables.upcase[unit]];
}

} // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    while (!text.empty()) {
        const Wtf8Char one = DecodeWtf8(text);
        units += one.code >= 0x10000 ? 2 : 1;
        text.remove_prefix(one.length == 0 ? 1 : one.length);
    }
    return units;
}

std::string UpcaseKeyName(std::string_view text) {
    return MapUtf16Units(text, UpcaseUnit);
}

std::string FoldCase(std::string_view text) {
    return MapUtf16Units(text, FoldUnit);
}

std::u16string FoldedUnits(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    // A byte that is no WTF-8 stands as a unit of its own value, unfolded.
    AppendMappedUtf16(text, &units, FoldUnit, [&](char byte) {
        units.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(byte)));
    });
    return units;
}

std::string Cp1252ToUtf8(std::string_view ansi) {
    std::string utf8;
    utf8.reserve(ansi.size());
    for (const char c : ansi) {
        AppendWtf8(Cp1252ToCode(static_cast<std::uint8_t>(c)), &utf8);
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
        if (one.code >= 0x10000) {
            *ansi += '?'; // one for each unit of the pair, as Windows spells it
        }
        utf8.remove_prefix(one.length == 0 ? 1 : one.length);
    }
    return exact;
}

} // namespace tarvex::memory
