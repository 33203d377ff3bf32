/*
 * Tests the printf-style formatter. FormatText takes a format and a vector of FormatArg, Format
 * builds that vector from ordinary values, and CountChars and TruncateToChars work in UTF-8
 * characters. The table shows that a conversion adapts to whatever argument it gets instead of
 * reading the wrong type. It also shows that unknown conversions are copied literally and a
 * missing argument prints nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/Format.h"

namespace tonarch {
namespace {

// One row: the format, the arguments in order and the exact expected output; the arguments may be
// fewer, more or of other types than the format asks for.
struct FormatCase {
    std::string_view format;
    std::vector<FormatArg> args;
    std::string expected;
};

// An address made from a fixed integer, so that the %p and %x output can be spelled out.
const void* const kSomeAddress = reinterpret_cast<const void*>(std::uintptr_t{0x1234abcd});
const char* const kNullText = nullptr;
const std::string kWide = "wide";
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(FormatText, FormatsEveryConversionAndSurvivesMismatches) {
    // An integer cut keeps the low bits. %hhu of 300 keeps 300 mod 256 = 44, %hd of 60000 gives
    // 60000 - 65536 = -5536, and %d of 2^40 + 5 keeps the low 32 bits, 5. A precision turns off
    // zero padding, so %08.3d of 5 is five spaces then 005. A negative * width left-justifies, and
    // a negative * precision is ignored. %.0f rounds halves to even, so 2.5 gives 2 and 3.5 gives
    // 4.
    const std::vector<FormatCase> cases = {
        // Formats the system writes.
        {"%s(0x%x, %d)", {"Proteus::GetObjectName", 255, -3}, "Proteus::GetObjectName(0xff, -3)"},
        {"MIDI State: %s 0x%x Input Free: %d",
         {"Open", 0x10u, 12},
         "MIDI State: Open 0x10 Input Free: 12"},
        {"%15.15s: ", {"Tonarch"}, "        Tonarch: "},
        {"%15.15s: ", {"AVeryLongLoggerName"}, "AVeryLongLogger: "},
        {"%.04d: ", {7}, "0007: "},
        {"%.04d: ", {123456}, "123456: "},
        {"%d:%03d", {1, 2}, "1:002"},
        {"LEVEL %d: ", {8}, "LEVEL 8: "},
        {"%u", {4000000000u}, "4000000000"},
        {"%ls and %S", {kWide, "text"}, "wide and text"},
        {"100%%", {}, "100%"},

        // Integers keep their own width; the length modifier can only cut.
        {"%x", {std::int32_t{-1}}, "ffffffff"},
        {"%x", {std::int8_t{-1}}, "ff"},
        {"%x", {std::int64_t{-1}}, "ffffffff"},
        {"%llx", {std::int64_t{-1}}, "ffffffffffffffff"},
        {"%I64X", {std::uint64_t{0xABCDEF0123}}, "ABCDEF0123"},
        {"%hx", {-1}, "ffff"},
        {"%hhu", {300}, "44"},
        {"%d", {std::uint32_t{0xFFFFFFFF}}, "-1"},
        {"%d", {std::uint8_t{200}}, "200"},
        {"%hd", {60000u}, "-5536"},
        {"%d", {(std::int64_t{1} << 40) + 5}, "5"},
        {"%lld", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<std::int32_t>::min()}, "-2147483648"},
        {"%llu", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%zu", {std::size_t{12345678901}}, "12345678901"},
        {"%o", {8}, "10"},
        {"%d %u", {true, false}, "1 0"},

        // Characters.
        {"%c%c", {'O', 'K'}, "OK"},
        {"%d", {'A'}, "65"},
        {"%c", {U'\u00E9'}, "\xC3\xA9"},
        {"%lc", {0x20AC}, "\xE2\x82\xAC"},
        {"%c", {-1}, "\xEF\xBF\xBD"},
        {"[%c]", {0}, "[]"},

        // Flags, width and precision.
        {"%-5d|", {42}, "42   |"},
        {"%05d", {-42}, "-0042"},
        {"%+d % d", {5, 5}, "+5  5"},
        {"%#x %#X %#x", {255, 255, 0}, "0xff 0XFF 0"},
        {"%#o %#o", {8, 0}, "010 0"},
        {"%08x", {0xbeef}, "0000beef"},
        {"%08.3d|", {5}, "     005|"},
        {"%-08d|", {5}, "5       |"},
        {"[%.0d]", {0}, "[]"},
        {"%*d", {5, 42}, "   42"},
        {"%*d|", {-4, 7}, "7   |"},
        {"%.*s", {3, "abcdef"}, "abc"},
        {"%.*d", {-1, 5}, "5"},

        // Floating point.
        {"%f", {1.5}, "1.500000"},
        {"%.2f", {3.14159}, "3.14"},
        {"%f", {0.5f}, "0.500000"},
        {"%.0f %.0f", {2.5, 3.5}, "2 4"},
        {"%e", {12345.678}, "1.234568e+04"},
        {"%E", {12345.678}, "1.234568E+04"},
        {"%g %g %g %g", {0.0001, 1e-5, 123456789.0, 100.0}, "0.0001 1e-05 1.23457e+08 100"},
        {"%G", {1e-10}, "1E-10"},
        {"%#g", {1.0}, "1.00000"},
        {"%#.0f", {3.0}, "3."},
        {"%8.3f|", {-1.5}, "  -1.500|"},
        {"%08.2f", {-1.5}, "-0001.50"},
        {"%+.1f", {2.0}, "+2.0"},
        {"%a", {1.0}, "0x1p+0"},
        {"%f %F %5.1f", {kInfinity, kInfinity, -kInfinity}, "inf INF  -inf"},
        {"%05f", {std::numeric_limits<double>::quiet_NaN()}, "  nan"},
        {"%d %f", {2.9, 3}, "2 3.000000"},

        // Texts count characters, not bytes, and are never cut inside one.
        {"[%5s][%-5s]", {"ab", "ab"}, "[   ab][ab   ]"},
        {"%.2s", {"h\xC3\xA9llo"}, "h\xC3\xA9"},
        {"[%4s]", {"h\xC3\xA9\xC3\xA9"}, "[ h\xC3\xA9\xC3\xA9]"},
        {"%.1s", {"\xE2\x82\xACx"}, "\xE2\x82\xAC"},
        {"%.3s", {"ab"}, "ab"},
        {"%s", {kNullText}, "(null)"},
        {"%s %s", {std::string_view("view"), kWide}, "view wide"},

        // Pointers.
        {"%p", {kSomeAddress}, "0x1234abcd"},
        {"%x %X", {kSomeAddress, kSomeAddress}, "1234abcd 1234ABCD"},
        {"%p", {nullptr}, "0x0"},
        {"%s", {kSomeAddress}, "0x1234abcd"},

        // %n writes nothing but takes its argument.
        {"a%nb", {0}, "ab"},
        {"%n%d", {1, 2}, "2"},

        // Mismatches.
        {"%d", {"text"}, "text"},
        {"[%5d]", {"ab"}, "[   ab]"},
        {"%.1x", {"abc"}, "abc"},
        {"%f|%c", {"x", "text"}, "x|text"},
        {"%s %s %s %s", {42, -7, 2.5, 'x'}, "42 -7 2.5 x"},
        {"%d and %d", {1}, "1 and "},
        {"%d", {1, 2, 3}, "1"},
        {"%y", {1}, "%y"},
        {"%5y%d", {7}, "%5y7"},
        {"%*y%d", {3, 9}, "%*y3"},
        {"50%", {}, "50%"},
        {"%-", {}, "%-"},
        {"%ll", {1}, "%ll"},
        {"%99999999999d", {1}, std::string(4095, ' ') + "1"},
    };
    // Unknown conversions such as %y, %5y and %*y are copied literally and take no argument, star
    // included, so in %*y%d the 3 reaches %d. A width of 99999999999 is capped, which gives 4096
    // characters in all.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.format));
        EXPECT_EQ(FormatText(c.format, c.args), c.expected);
    }
}

// Format converts ordinary values itself: a scoped enum prints as its underlying number, a long as
// an integer, and a temporary std::string is accepted too.
TEST(Format, BuildsItsArgumentsFromOrdinaryValues) {
    const std::string name = "Proteus::DownloadArp";
    enum class Kind { kPreset = 1 };
    EXPECT_EQ(Format("%s(%d, %d) %s", name, Kind::kPreset, 3L, "done"),
              "Proteus::DownloadArp(1, 3) done");
    EXPECT_EQ(Format("%s", std::string("temporary")), "temporary");
    EXPECT_EQ(Format("plain"), "plain");
}

// A broken sequence counts once: a three-byte lead missing its last byte is one character, while
// two stray continuation bytes are two.
TEST(CountChars, CountsCodePointsAndEachBrokenSequenceOnce) {
    EXPECT_EQ(CountChars(""), 0u);
    EXPECT_EQ(CountChars("h\xE2\x82\xACllo"), 5u);
    EXPECT_EQ(CountChars("\xF0\x9F\x8E\xB9"), 1u);
    EXPECT_EQ(CountChars("\xE2\x82"), 1u);
    EXPECT_EQ(CountChars("\x80\x80"), 2u);
}

// maxChars counts characters, so the cut never splits a multi-byte sequence. An invalid byte and
// an incomplete sequence each count as one character and are kept whole.
TEST(TruncateToChars, CutsOnlyBetweenCharacters) {
    struct Case {
        std::string_view text;
        std::size_t maxChars;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", 3, ""},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"abc", 10, "abc"},
        {"h\xC3\xA9llo", 2, "h\xC3\xA9"},
        {"\xE2\x82\xACuro", 1, "\xE2\x82\xAC"},
        {"\xF0\x9F\x8E\xB9x", 1, "\xF0\x9F\x8E\xB9"},
        {"\xFFz", 1, "\xFF"},
        {"\xE2\x82z", 1, "\xE2\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.maxChars);
        EXPECT_EQ(TruncateToChars(c.text, c.maxChars), c.expected);
    }
}

}  // namespace
}  // namespace tonarch
