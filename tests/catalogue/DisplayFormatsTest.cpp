/*
 * Drives FormatValue, which turns a display format number and a 32-bit value into the text a
 * control shows, through a table of cases. The cases cover each format's named values, its ranges
 * and its edges, including the int32 extremes. A default ValueNameTables supplies the named lists,
 * and ProteusData's own FormatValue is checked to give the same texts. A last sweep runs every
 * format from two below zero to two past the last one, using values outside every table. It checks
 * that each combination falls back to the plain number, the empty text or some non-empty text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "catalogue/ProteusData.h"
#include "catalogue/display/DisplayFormats.h"

namespace tonarch {
namespace {

// The extremes probe overflow. Format 1 shows kMax as 2147483648 and format 22 shows kMax as
// 10737418235 ms (five times kMax), so these results are computed wider than 32 bits.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Each row holds the format number, the raw value and the exact text, spaces included. For
// example, format 4 centres on 64: 0 gives "64 L", 127 gives "63 R" and kMin gives 64 + 2147483648
// = "2147483712 L". Format 34 maps 16384 to 100 cents, so 1 gives 100 / 16384 ≈ "0.0061 cents".
// Format 12 keeps the sign but shows 0.0 beyond ±64.
struct FormatCase {
    int format;
    std::int32_t value;
    const char* text;
};

// With the option UseTradNames off, as it is by default.
const FormatCase kCases[] = {
    {0, 5, "5"},
    {0, -7, "-7"},
    {1, 0, "1"},
    {1, kMax, "2147483648"},
    {2, -6, "-6 dB"},
    {3, -10, "10 L"},
    {3, 0, "C"},
    {3, 5, "5 R"},
    {3, kMin, "2147483648 L"},
    {4, 64, "C"},
    {4, 0, "64 L"},
    {4, 127, "63 R"},
    {4, kMin, "2147483712 L"},
    {5, 250, "250 ms"},
    {6, 50, "50 %"},
    {7, 60, "C3"},
    {7, 0, "C-2"},
    {7, 127, "G8"},
    {7, 128, "128"},
    {7, -1, "-1"},
    {8, 70, "Bb"},
    {8, 0, "C"},
    {8, 12, "C+"},  // the octave above the unison, told apart from it
    {8, -1, "B-"},
    {8, -12, "C-"},
    {8, -13, "-13"},
    {8, 200, "200"},
    {9, 0, "C 0"},
    {9, 13, "C# 1"},
    {9, -1, "B 0"},
    {9, -12, "C -1"},
    {9, -13, "B -1"},
    {9, 36, "C 3"},
    {9, kMin, "Ab -178956970"},
    {10, 0, " 0.000 sec/oct"},
    {10, 64, " 0.518 sec/oct"},
    {10, 127, "32.738 sec/oct"},
    {10, 128, "128"},
    {10, -1, "-1"},
    {11, 0, "Midi"},
    {11, 120, "120 bpm"},
    {12, 0, "+ 0.0 cents"},
    {12, -3, "- 4.7 cents"},
    {12, 8, "+12.0 cents"},
    {12, 63, "+98.7 cents"},
    {12, 64, "+100.0 cents"},
    {12, -64, "-100.0 cents"},
    {12, 65, "+ 0.0 cents"},
    {12, -65, "- 0.0 cents"},
    {12, kMin, "- 0.0 cents"},
    {13, 0, "Current"},
    {13, 3, "3"},
    {14, 0, "Off"},
    {14, 2, "2"},
    {15, 0, " 0.08 Hz"},
    {15, 100, "10.00 Hz"},
    {15, 127, "18.14 Hz"},
    {15, -1, "-1"},
    {15, 128, "128"},
    {16, -4, "-4"},
    {17, -3, "Off"},
    {17, -2, "Mpr"},
    {17, -1, "PWh"},
    {17, 5, "5"},
    {18, 0, "1"},
    {18, 15, "16"},
    {18, 17, "2"},
    {18, -2, "-2"},
    {19, 0, "1A"},
    {19, 15, "16A"},
    {19, 16, "1B"},
    {19, 31, "16B"},
    {19, -5, "-5"},
    {20, -1, "Master"},
    {20, 3, "4"},
    {21, -1, "Master"},
    {21, 31, "16B"},
    {22, 10, " 50 ms"},
    {22, 0, "  0 ms"},
    {22, -1, "-1"},
    {22, kMax, "10737418235 ms"},
    {23, 2, "+/-2 semis"},
    {24, -1, "Master"},
    {24, 12, "+/-12 semis"},
    {25, 0, "Played"},
    {25, 64, "64"},
    {26, -52, "End"},
    {26, -51, "Skip"},
    {26, -50, "Rest"},
    {26, -49, "Tie"},
    {26, 0, "C 0"},
    {26, -48, "C -4"},
    {27, 0, "Part 1"},
    {27, 15, "Part 16"},
    {27, 16, "Group 1"},
    {27, 19, "Group 4"},
    {27, 20, "Start/Stop"},
    {27, 21, "Clear"},
    {27, 22, "Mute"},
    {27, 23, "Hold"},
    {27, 99, "Hold"},
    {28, -1, "As Trigger"},
    {28, 50, "50%"},
    {29, -1, "Basic"},
    {29, 16, "1"},
    {30, -1, "Basic"},
    {30, 16, "1B"},
    {31, 0, "None"},
    {31, -1, "B 0"},
    {32, 120, "120 bpm"},
    {33, 5, ""},
    {34, 8192, "50.0000 cents"},
    {34, 16384, "100.0000 cents"},
    {34, -8192, "-50.0000 cents"},
    {34, 1, "0.0061 cents"},
    {35, 3, "Proteus 2000"},
    {35, 7, "Mo’Phatt"},
    {35, 1, ""},
    {36, 0, "User"},
    {36, 119, "Flash 14"},
    {36, 12, ""},
    {37, 0, "Classic 4 LPF"},
    {37, 163, "KlangKling 12 SFX"},
    {38, -1, "All Layers"},
    {39, 0, "Master"},
    {40, 30, "Pan Dist.Flange"},
    {41, 0, ""},
    {41, 44, "DelayVerb 9"},
    {42, 30, "Pan DistortedFlange"},
    {43, 160, "DC (DC Offset)"},
    {44, 131, "Preset Ramp Rate"},
    {45, 147, "Clock Quarter"},
    {45, 8, "Key   0..127"},
    {45, 2, ""},
    {46, 191, "Cord Amnt 24"},
    {47, -2, "Arp Off"},
    {48, 1, "Send2->Main/Sub1"},
    {49, -3, "A-"},
    {50, 2, "AES Pro"},
    {51, 2, "Multi"},
    {52, 2, "Exp-Lo, Comp-Hi"},
    {53, 7, "Pattern"},
    {54, 3, "Start Both"},
    {55, -50, "Rest"},
    {56, 3, "Master"},
    {57, 2, "1-Bar"},
    {58, 4, "Group 4"},
    {59, 3, "Send 4"},
    {60, 8, "Fing. Glide"},
    {61, 23, "Mono I"},
    {62, 15, "HemiQuaver"},
    {63, -5, "8th Tripet"},
    {64, 2, "Tempo"},
    {65, 0, "Factory"},
    {66, 1, "Free Run"},
    {67, 8, "Fastest"},
    {68, -2, "Offset x1/4"},
    {69, 2, "Valloti"},
    {70, 1, "Quantised"},
    {71, 5, "Fwd/Back Assign"},
    {72, 1, "32th"},
    {73, 1, "Quantized"},
    {74, 0, "Off"},
    {74, 19, "Double Whole"},
    {75, -2, "4X"},
    {76, 3, "Xmit Both"},
    {77, 2, "Start Riffs"},
    {78, 2, "On (No Predelay)"},
    // A number that is no format shows the plain number.
    {99, 12, "12"},
    {79, 7, "7"},
    {-1, -3, "-3"},
};

// The trace names the format and value, so a failing row can be found among the cases.
TEST(DisplayFormats, EachRuleGivesItsText) {
    // Default-constructed, so the named formats read the built-in names, e.g. format 37 value 0
    // gives "Classic 4 LPF".
    const ValueNameTables names;
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", value " << c.value);
        EXPECT_EQ(FormatValue(names, c.format, c.value), c.text);
    }
}

TEST(DisplayFormats, TheModuleDataFormatsWithItsOwnNames) {
    // Built with no names document, so it formats through its own default tables and must match
    // the free function's texts for the filter name and cents formats.
    const ProteusData data;
    EXPECT_EQ(data.FormatValue(37, 0), "Classic 4 LPF");
    EXPECT_EQ(data.FormatValue(12, -3), "- 4.7 cents");
}

// Values no table or rule expects: every format answers, the formats over a number table with
// the plain number and the named formats with the empty text.
TEST(DisplayFormats, ValuesOutsideEveryTableNeverFail) {
    const ValueNameTables names;
    // The extremes and their neighbours catch overflow; the others lie outside the ranges the
    // cases above accept, for example 200 for format 8 and -65 for format 12.
    const std::int32_t values[] = {kMin, kMin + 1, -100000, -145, -65, 200, 100000, kMax - 1, kMax};
    // Goes two numbers past each end of the format range, so unknown formats, negative ones
    // included, are covered too.
    for (int format = -2; format <= kLastDisplayFormat + 2; ++format) {
        for (const std::int32_t value : values) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", value " << value);
            const std::string text = FormatValue(names, format, value);
            // These four formats map a numeric range and show any value outside it as the number
            // itself; this branch is tested before the named-format branch.
            if (format == 7 || format == 8 || format == 10 || format == 15) {
                EXPECT_EQ(text, std::to_string(value));
            } else if (format >= kFirstNamedFormat && format <= kLastDisplayFormat) {
                EXPECT_EQ(text, "");
            } else if (format != 33) {
                EXPECT_FALSE(text.empty());
            }
        }
    }
}

}  // namespace
}  // namespace tonarch
