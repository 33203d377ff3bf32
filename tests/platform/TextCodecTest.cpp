#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/TextCodec.h"

namespace tonarch {
namespace {

using namespace std::string_literals;

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

TEST(Cp1252, MapsBytesToTheirCharacters) {
    struct Case {
        std::string byte;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"A", "A"},           {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x81", "\xC2\x81"},  // unassigned: kept as the control character
        {"\x8D", "\xC2\x8D"}, {"\x8F", "\xC2\x8F"},     {"\x90", "\xC2\x90"},
        {"\x9D", "\xC2\x9D"}, {"\x85", "\xE2\x80\xA6"},  // ellipsis
        {"\x9F", "\xC5\xB8"},                            // Y with diaeresis
        {"\xA0", "\xC2\xA0"}, {"\xE9", "\xC3\xA9"},     {"\xFF", "\xC3\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte[0])));
        EXPECT_EQ(Cp1252ToUtf8(c.byte), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.byte);
    }
    EXPECT_EQ(Cp1252ToUtf8("\0"s), "\0"s);
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    const std::string bytes = AllBytes();
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(bytes)), bytes);
}

TEST(Cp1252, ReplacesWhatItCannotShow) {
    struct Case {
        std::string utf8;
        char replacement;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"\xE6\x97\xA5\xE6\x9C\xAC", '?', "??"},  // two CJK characters
        {"\xC2\x80", '?', "?"},                   // U+0080: its byte shows the euro sign
        {"a\xFF"
         "b",
         '?', "a?b"},            // not UTF-8 at all
        {"\xE2\x82", '_', "_"},  // truncated sequence: one replacement
        {"\xE2\x82"
         "A",
         '?', "?A"},                     // the letter after it survives
        {"\xC0\xAF", '?', "??"},         // overlong form
        {"\xED\xA0\x80", '?', "???"},    // encoded surrogate
        {"\xF0\x9F\x8E\xB9", '?', "?"},  // beyond the basic plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Utf8ToCp1252(c.utf8, c.replacement), c.expected);
    }
}

TEST(Utf16Le, EncodesAndDecodes) {
    struct Case {
        std::string utf8;
        std::string utf16;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"A", "A\0"s},
        {"\xC3\xA9", "\xE9\0"s},
        {"\xE2\x82\xAC", "\xAC\x20"},
        {"\xF0\x9F\x8E\xB9", "\x3C\xD8\xB9\xDF"},  // a surrogate pair
        {"\xEF\xBB\xBFx", "\xFF\xFEx\0"s},         // a byte-order mark is an ordinary character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToUtf16Le(c.utf8), c.utf16);
        EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16Le, ReplacesBrokenInput) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf8ToUtf16Le("\xFF"), "\xFD\xFF");
    EXPECT_EQ(Utf8ToUtf16Le("a\xE2\x82"), "a\0\xFD\xFF"s);
    EXPECT_EQ(Utf16LeToUtf8("A\0B"s), "A");  // odd byte dropped
    EXPECT_EQ(Utf16LeToUtf8("\x3C\xD8"
                            "A\0"s),
              replacement + "A");                       // high without low
    EXPECT_EQ(Utf16LeToUtf8("\xB9\xDF"), replacement);  // low without high
    EXPECT_EQ(Utf16LeToUtf8("\x3C\xD8\x3C\xD8\xB9\xDF"), replacement + "\xF0\x9F\x8E\xB9");
    EXPECT_EQ(Utf16LeToUtf8("\x3C\xD8"), replacement);  // high at the end
}

TEST(NextCodePoint, StepsOverEachSequenceOrBrokenPiece) {
    struct Step {
        bool valid;
        char32_t codePoint;
        std::size_t posAfter;
    };
    const std::string text =
        "a\xC3\xA9\xE2\x82"
        "b\x80\xF4\x90\x80\x80";
    const std::vector<Step> expected = {
        {true, U'a', 1},
        {true, U'\u00E9', 3},
        {false, kReplacementCharacter, 5},  // E2 82 without its last byte
        {true, U'b', 6},
        {false, kReplacementCharacter, 7},  // stray continuation byte
        {false, kReplacementCharacter, 8},  // F4 90: above U+10FFFF, rejected at its 2nd byte
        {false, kReplacementCharacter, 9},
        {false, kReplacementCharacter, 10},
        {false, kReplacementCharacter, 11},
    };
    std::size_t pos = 0;
    for (const Step& step : expected) {
        char32_t c = 0;
        SCOPED_TRACE(pos);
        EXPECT_EQ(NextCodePoint(text, pos, c), step.valid);
        EXPECT_EQ(c, step.codePoint);
        EXPECT_EQ(pos, step.posAfter);
    }
    char32_t c = 0;
    EXPECT_FALSE(NextCodePoint(text, pos, c));
    EXPECT_EQ(pos, text.size());
}

}  // namespace
}  // namespace tonarch
