#include <gtest/gtest.h>

#include <string>

#include "music/KeyNames.h"
#include "music/NoteValues.h"
#include "support/TraditionalNames.h"

namespace tonarch {
namespace {

TEST(NoteValueNames, BothWordingsOfEveryValue) {
    struct Case {
        const char* traditional;
        const char* modern;
    };
    const Case names[] = {
        {"DemiSemiQuaver", "1/32"},
        {"SemiQuaver Triplet", "1/16 Triplet"},
        {"Dotted DemiSemiQuaver", "Dotted 1/32"},
        {"SemiQuaver", "1/16"},
        {"Quaver Triplet", "1/8 Triplet"},
        {"Dotted SemiQuaver", "Dotted 1/16"},
        {"Quaver", "1/8"},
        {"Crotchet Triplet", "Quarter Triplet"},
        {"Dotted Quaver", "Dotted 1/8"},
        {"Crotchet", "Quarter"},
        {"Minim Triplet", "Half Triplet"},
        {"Dotted Crotchet", "Dotted Quarter"},
        {"Minim", "Half"},
        {"SemiBreve Triplet", "Whole Triplet"},
        {"Dotted Minim", "Dotted Half"},
        {"SemiBreve", "Whole"},
        {"Breve Triplet", "Double Whole Triplet"},
        {"Dotted SemiBreve", "Dotted Whole"},
        {"Breve", "Double Whole"},
    };
    for (int index = kShortestNoteValue; index <= kLongestNoteValue; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(TraditionalNoteValueName(index), names[index].traditional);
        EXPECT_EQ(ModernNoteValueName(index), names[index].modern);
    }
    for (const int outside : {-1, kUnknownNoteValue, 1000}) {
        EXPECT_EQ(TraditionalNoteValueName(outside), "Unknown");
        EXPECT_EQ(ModernNoteValueName(outside), "Unknown");
    }
}

TEST(NoteValueNames, FollowTheOptionAtEveryCall) {
    TraditionalNames option(true);
    EXPECT_EQ(NoteValueName(9), "Crotchet");
    option.Set(false);
    EXPECT_EQ(NoteValueName(9), "Quarter");
    option.Set(true);
    EXPECT_EQ(NoteValueName(18), "Breve");
    EXPECT_EQ(NoteValueName(19), "Unknown");
}

TEST(KeyNames, EveryKeyHasItsNameAndReadsBack) {
    const char* const inOctave[] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                    "F#", "G",  "Ab", "A",  "Bb", "B"};
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        SCOPED_TRACE(key);
        const std::string name = inOctave[key % 12];
        const std::string withOctave = name + std::to_string(key / 12 - 2);
        EXPECT_EQ(NoteName(key, false), name);
        EXPECT_EQ(NoteName(key, true), withOctave);
        EXPECT_EQ(ParseNoteName(withOctave), key);
    }
    EXPECT_EQ(NoteName(60, true), "C3");
    EXPECT_EQ(NoteName(0, true), "C-2");
    EXPECT_EQ(NoteName(127, true), "G8");
    EXPECT_EQ(NoteName(61, true), "C#3");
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
