/*
 * Checks the names of note values in traditional and modern wording, the option that picks between
 * those wordings at each call, and key names with octaves in both directions. LengthNamed reads a
 * length back from a name alone, and that length is compared with NoteValueLength, so each name is
 * checked against its length. Key names must be unique, parse back to their key, and repeat every
 * 12 keys once the octave is dropped.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "music/KeyNames.h"
#include "music/NoteValues.h"
#include "support/TraditionalNames.h"

namespace tonarch {
namespace {

// The length a note value's name stands for, in ticks at 96 a quarter note, read from the name
// alone: a dotted value is half as long again, a triplet two thirds as long.
std::int64_t LengthNamed(std::string_view name, const std::map<std::string, std::int64_t>& plain) {
    // Dotted multiplies by 3/2 and Triplet by 2/3, multiplying before dividing: Dotted Quaver is
    // 48 × 3 / 2 = 72, and Quaver Triplet is 48 × 2 / 3 = 32. A name missing from plain gives -1.
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;
    constexpr std::string_view kDotted = "Dotted ";
    constexpr std::string_view kTriplet = " Triplet";
    if (name.starts_with(kDotted)) {
        name.remove_prefix(kDotted.size());
        numerator = 3;
        denominator = 2;
    } else if (name.ends_with(kTriplet)) {
        name.remove_suffix(kTriplet.size());
        numerator = 2;
        denominator = 3;
    }
    const auto found = plain.find(std::string(name));
    return found == plain.end() ? -1 : found->second * numerator / denominator;
}

TEST(NoteValueNames, EveryNameInBothWordingsSaysTheValuesLength) {
    const std::map<std::string, std::int64_t> traditional = {
        {"DemiSemiQuaver", 12}, {"SemiQuaver", 24}, {"Quaver", 48}, {"Crotchet", 96},
        {"Minim", 192},         {"SemiBreve", 384}, {"Breve", 768}};
    const std::map<std::string, std::int64_t> modern = {
        {"1/32", 12},  {"1/16", 24},   {"1/8", 48},          {"Quarter", 96},
        {"Half", 192}, {"Whole", 384}, {"Double Whole", 768}};
    // One set serves both wordings, so no name may appear twice across the two lists.
    std::set<std::string_view> seen;
    for (int index = kShortestNoteValue; index <= kLongestNoteValue; ++index) {
        SCOPED_TRACE(index);
        const std::int64_t length = NoteValueLength(index, 96);
        EXPECT_EQ(LengthNamed(TraditionalNoteValueName(index), traditional), length);
        EXPECT_EQ(LengthNamed(ModernNoteValueName(index), modern), length);
        EXPECT_TRUE(seen.insert(TraditionalNoteValueName(index)).second);
        EXPECT_TRUE(seen.insert(ModernNoteValueName(index)).second);
        // Lengths must rise strictly with index.
        if (index > kShortestNoteValue) {
            EXPECT_GT(length, NoteValueLength(index - 1, 96));
        }
    }
    for (const int outside : {-1, kUnknownNoteValue, 1000}) {
        EXPECT_EQ(TraditionalNoteValueName(outside), "Unknown");
        EXPECT_EQ(ModernNoteValueName(outside), "Unknown");
    }
}

TEST(NoteValueNames, FollowTheOptionAtEveryCall) {
    // NoteValueName reads the option object set here, so changing it with Set changes the wording
    // of the next call.
    TraditionalNames option(true);
    EXPECT_EQ(NoteValueName(9), "Crotchet");
    option.Set(false);
    EXPECT_EQ(NoteValueName(9), "Quarter");
    option.Set(true);
    EXPECT_EQ(NoteValueName(18), "Breve");
    EXPECT_EQ(NoteValueName(19), "Unknown");
}

TEST(KeyNames, EveryKeyHasAUniqueNameThatReadsBackAndAnOctaveOfNames) {
    std::set<std::string> withOctave;
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        SCOPED_TRACE(key);
        const std::string name = NoteName(key, true);
        EXPECT_TRUE(withOctave.insert(name).second);
        EXPECT_EQ(ParseNoteName(name), key);
        // The octave's number follows the key's name; the name without it repeats every octave.
        EXPECT_TRUE(name.starts_with(NoteName(key, false)));
        if (key >= 12) {
            EXPECT_EQ(NoteName(key, false), NoteName(key - 12, false));
        }
    }
    // Key 60 is C3, so key 0, five octaves down, is C-2, and 127, seven keys above C8, is G8.
    EXPECT_EQ(NoteName(60, true), "C3");
    EXPECT_EQ(NoteName(0, true), "C-2");
    EXPECT_EQ(NoteName(127, true), "G8");
    EXPECT_EQ(NoteName(61, true), "C#3");
    EXPECT_EQ(NoteName(63, true), "Eb3");
    EXPECT_EQ(NoteName(70, false), "Bb");
    for (const int outside : {-1, 128, -12}) {
        EXPECT_EQ(NoteName(outside, true), "");
        EXPECT_EQ(NoteName(outside, false), "");
    }
}

TEST(KeyNames, ParsesTypedNamesInAnyCase) {
    struct Case {
        const char* text;
        int key;
    };
    // Parsing accepts the spellings NoteName writes, in any letter case, so Db3 and H3 fail while
    // C#3 and Eb3 pass. Octaves outside the key range still give a number, C-3 as -12 and G9 as
    // 139, while very large octave numbers fail with -1.
    const Case cases[] = {
        {"E3", 64},   {"Eb3", 63}, {"C-2", 0},           {"C-1", 12},        {"c#3", 61},
        {"bb2", 58},  {"EB3", 63}, {"G9", 139},  // no range check on the key
        {"C-3", -12}, {"Db3", -1}, {"H3", -1},           {"Rest", -1},       {"", -1},
        {"C", -1},    {"C-", -1},  {"-3", -1},           {"3", -1},          {"C3x", -1},
        {" C3", -1},  {"C+3", -1}, {"C99999999999", -1}, {"C999999999", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNoteName(c.text), c.key);
    }
}

}  // namespace
}  // namespace tonarch
