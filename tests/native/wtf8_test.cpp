// WTF-8, the spelling registry names cross the raw interface in: every
// sequence of UTF-16 units has exactly one, and text that is no WTF-8 names
// nothing.
#include "platform/wtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

// One case: a name for the trace, the UTF-16 units, and the single byte spelling expected for
// them.
struct Spelling {
    std::string name;
    std::u16string units;
    std::string text;
};

// Each case must convert both ways and be accepted by IsWtf8. Lone surrogates are spelled three
// bytes each instead of being refused, while a proper pair becomes one four-byte character.
TEST(Wtf8, EveryRunOfUtf16UnitsHasOneSpellingBothWays) {
    const std::vector<Spelling> cases{
        {"empty", u"", ""},
        {"ASCII with a zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {"the last unit", u"\uFFFF", "\xEF\xBF\xBF"},
        {"a pair: one character of four bytes", u"\U00010400", "\xF0\x90\x90\x80"},
        {"the last character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"a lone high surrogate", u"V\xD800x", "V\xED\xA0\x80x"},
        {"a lone low surrogate", u"\xDFFF", "\xED\xBF\xBF"},
        {"low before high: two lone ones", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
        {"a high one at the end", u"\U00010400\xD801", "\xF0\x90\x90\x80\xED\xA0\x81"},
    };
    for (const Spelling& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16ToWtf8(std::u16string_view(c.units)), c.text);
        // Starting from non-empty output shows that Wtf8ToUtf16 replaces the contents rather than
        // appending to them.
        std::u16string units = u"junk";
        EXPECT_TRUE(Wtf8ToUtf16(c.text, &units));
        EXPECT_EQ(units, c.units);
        EXPECT_TRUE(IsWtf8(c.text));
    }
}

// Each text is refused by both IsWtf8 and Wtf8ToUtf16. This keeps one spelling per unit sequence:
// for example, a pair written as two surrogates is not a second spelling of the pair.
TEST(Wtf8, TextWithAnotherSpellingOrNoneIsNoWtf8) {
    const std::vector<std::string> cases{
        "\xED\xA0\x80\xED\xB0\x80", // a pair spelled as two surrogates
        "\xC0\xAF",                 // "/" in two bytes
        "\xE0\x80\xAF",             // and in three
        "\xF4\x90\x80\x80",         // past U+10FFFF
        "caf\xE9",                  // a code page's byte
        "\x80",                     // a continuation alone
        "\xE2\x82",                 // cut short
        "\xF8\x88\x80\x80\x80",     // five bytes
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(IsWtf8(text));
        std::u16string units;
        EXPECT_FALSE(Wtf8ToUtf16(text, &units));
    }
}

// Each unit of the text is passed through the function and re-encoded. Invalid bytes, such as the
// trailing \xFF, are copied through unchanged.
TEST(Wtf8, MappingUnitsKeepsPairsAndBadBytesAndMapsEachUnit) {
    const auto shout = [](char16_t unit) {
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    };
    EXPECT_EQ(MapUtf16Units("ab\xED\xA0\x80z\xF0\x90\x90\x80\xFF"
                            "c",
                            shout),
              "AB\xED\xA0\x80Z\xF0\x90\x90\x80\xFF"
              "C");
    std::vector<char16_t> seen;
    MapUtf16Units("\xF0\x90\x90\x80", [&](char16_t unit) {
        seen.push_back(unit);
        return unit;
    });
    // A four-byte character reaches the function as its high unit and then its low unit.
    EXPECT_EQ(seen, (std::vector<char16_t>{0xD801, 0xDC00})) << "a pair as its two units";
    // A mapped unit that is a surrogate has no partner, so it is written in the three-byte form.
    EXPECT_EQ(MapUtf16Units("\xC3\xA9", [](char16_t) { return char16_t{0xD800}; }), "\xED\xA0\x80")
        << "a unit mapped to a surrogate is spelled as one";
}

} // namespace
} // namespace tarvex
