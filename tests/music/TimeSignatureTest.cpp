#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "music/NoteValues.h"
#include "music/TimeSignature.h"

namespace tonarch {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TimeSignature Signature(std::int32_t numerator, std::int32_t denominator,
                        std::int32_t ticksPerQuarter) {
    TimeSignature signature;
    EXPECT_TRUE(signature.Set(numerator, denominator, ticksPerQuarter));
    return signature;
}

TEST(TimeSignature, BarsFollowNumeratorDenominatorAndDivision) {
    struct Case {
        std::int32_t numerator, denominator, ticksPerQuarter;
        std::int32_t beatsPerBar, ticksPerBar;
    };
    const Case cases[] = {
        {4, 4, 96, 4, 384},   {5, 4, 96, 4, 384}, {5, 8, 96, 4, 192}, {7, 8, 96, 7, 336},
        {3, 2, 96, 3, 576},   {2, 1, 96, 2, 768}, {6, 8, 96, 6, 288}, {3, 16, 96, 3, 72},
        {4, 4, 480, 4, 1920}, {1, 384, 96, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.numerator << "/" << c.denominator << " at " << c.ticksPerQuarter);
        const TimeSignature signature = Signature(c.numerator, c.denominator, c.ticksPerQuarter);
        EXPECT_EQ(signature.BeatsPerBar(), c.beatsPerBar);
        EXPECT_EQ(signature.BeatUnit(), c.denominator);
        EXPECT_EQ(signature.TicksPerQuarter(), c.ticksPerQuarter);
        EXPECT_EQ(signature.TicksPerBar(), c.ticksPerBar);
    }
}

TEST(TimeSignature, SignaturesWithoutWholeTicksAreRefusedAndChangeNothing) {
    struct Case {
        std::int32_t numerator, denominator, ticksPerQuarter;
    };
    const Case cases[] = {
        {0, 4, 96},
        {-3, 4, 96},
        {4, 0, 96},
        {4, -4, 96},
        // A denominator with no rule.
        {4, 3, 96},
        // Less than a tick per beat.
        {4, 512, 96},
        {4, 4, 0},
        {4, 4, -96},
        {4, 4, TimeSignature::kMaxTicksPerQuarter + 1},
        // A bar beyond 32 bits.
        {kMax, 1, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.numerator << "/" << c.denominator << " at " << c.ticksPerQuarter);
        TimeSignature signature = Signature(7, 8, 96);
        EXPECT_FALSE(signature.Set(c.numerator, c.denominator, c.ticksPerQuarter));
        EXPECT_EQ(signature.BeatsPerBar(), 7);
        EXPECT_EQ(signature.BeatUnit(), 8);
        EXPECT_EQ(signature.TicksPerQuarter(), 96);
        EXPECT_EQ(signature.TicksPerBar(), 336);
        EXPECT_EQ(signature.FormatPosition(336, 0), "2:01:000");
    }
}

TEST(TimeSignature, RoundsToTheNearestMultipleOfTheQuantum) {
    struct Case {
        std::int32_t ticks, quantum, rounded;
    };
    const Case cases[] = {
        {35, 24, 24},
        {36, 24, 48},
        {12, 24, 24},
        {11, 24, 0},
        {-5, 24, 0},
        {-30, 24, 0},
        {7, 0, 7},
        {-5, 0, -5},
        {7, 1, 7},
        {0, 1, 0},
        {7, -3, 7},              // no quantum
        {kMax, 24, 2147483640},  // the nearest multiple lies beyond 32 bits: the one below
        {kMax, 0, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " by " << c.quantum);
        EXPECT_EQ(TimeSignature::RoundToQuantum(c.ticks, c.quantum), c.rounded);
    }
}

TEST(TimeSignature, PositionsAndDurationsAsBarBeatTick) {
    struct Case {
        TimeSignature signature;
        std::int32_t ticks, quantum;
        const char* position;
        const char* duration;
    };
    const Case cases[] = {
        {Signature(4, 4, 96), 0, 0, "1:01:000", "0:00:000"},
        {Signature(4, 4, 96), 400, 0, "2:01:016", "1:00:016"},
        {Signature(4, 4, 96), 400, 24, "2:01:024", "1:00:024"},
        {Signature(4, 4, 96), 96, 0, "1:02:000", "0:01:000"},
        {Signature(4, 4, 96), 24, 0, "1:01:024", "0:00:024"},
        {Signature(4, 4, 96), 383, 0, "1:04:095", "0:03:095"},
        // The beat counts quarter notes whatever the beat unit.
        {Signature(6, 8, 96), 288, 0, "2:01:000", "1:00:000"},
        {Signature(6, 8, 96), 287, 0, "1:03:095", "0:02:095"},
        {Signature(7, 8, 96), 336, 0, "2:01:000", "1:00:000"},
        {Signature(3, 2, 96), 600, 0, "2:01:024", "1:00:024"},
        {Signature(4, 4, 480), 1921, 0, "2:01:001", "1:00:001"},
        {Signature(4, 4, 1), kMax, 0, "536870912:04:000", "536870911:03:000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, quantum " << c.quantum);
        EXPECT_EQ(c.signature.FormatPosition(c.ticks, c.quantum), c.position);
        EXPECT_EQ(c.signature.FormatDuration(c.ticks, c.quantum), c.duration);
    }
}

TEST(TimeSignature, ParsesDurationsWithMissingFieldsAsZero) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> ticks;
    };
    const Case cases[] = {
        {"0:01:000", 96},
        {"1:00:000", 384},
        {"2:3:4", 768 + 288 + 4},
        {"2", 768},
        {"1:2", 576},
        {"0:0:5", 5},
        {" 1: 1: 1", 481},  // blanks before a number, as typed
        {"1 :1:1", 384},    // the colon must follow the number
        {"1:x:3", 384},
        {"-1:0:0", -384},
        {"", 0},
        {"abc", 0},
        {"0:0:2147483647", kMax},
        {"0:0:2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"6000000:0:0", std::nullopt},  // more ticks than 32 bits hold
    };
    const TimeSignature signature = Signature(4, 4, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(signature.ParseDuration(c.text), c.ticks);
    }
}

TEST(TimeSignature, DurationTextsReadBackAsTheirTicks) {
    for (const TimeSignature& signature :
         {Signature(4, 4, 96), Signature(6, 8, 96), Signature(3, 2, 480)}) {
        for (std::int32_t ticks = 0; ticks < 5000; ticks += 7) {
            const std::string text = signature.FormatDuration(ticks, 0);
            EXPECT_EQ(signature.ParseDuration(text), ticks) << text;
        }
    }
}

TEST(TimeSignature, NoteValueLengthsFollowTheDivision) {
    const std::int32_t at96[] = {12,  16,  18,  24,  32,  36,  48,  64,  72, 96,
                                 128, 144, 192, 256, 288, 384, 512, 576, 768};
    const std::int32_t at100[] = {12,  16,  18,  25,  33,  37,  50,  66,  75, 100,
                                  133, 150, 200, 266, 300, 400, 533, 600, 800};
    const TimeSignature signature96 = Signature(4, 4, 96);
    const TimeSignature signature100 = Signature(4, 4, 100);
    for (int index = kShortestNoteValue; index <= kLongestNoteValue; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(signature96.NoteValueLength(index), at96[index]);
        EXPECT_EQ(signature100.NoteValueLength(index), at100[index]);
    }
    EXPECT_EQ(signature96.NoteValueLength(kUnknownNoteValue), 0);
    EXPECT_EQ(signature96.NoteValueLength(-1), 0);
    // A dotted value is half again of the truncated plain one: at 12 ticks per quarter note a
    // thirty-second note is 1 tick and its dotted value 1 too.
    EXPECT_EQ(Signature(4, 4, 12).NoteValueLength(2), 1);
}

TEST(TimeSignature, NoteValueOfIsTheShortestValueAtLeastAsLong) {
    struct Case {
        std::int32_t ticks, quantum;
        int index;
    };
    const Case cases[] = {
        {0, 0, 0},   {12, 0, 0},   {13, 0, 1},    {96, 0, 9},
        {97, 0, 10}, {768, 0, 18}, {769, 0, 19},  {-5, 0, 0},
        {95, 24, 9}, {107, 24, 9}, {108, 24, 10}, {kMax, 0, kUnknownNoteValue},
    };
    const TimeSignature signature = Signature(4, 4, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " by " << c.quantum);
        EXPECT_EQ(signature.NoteValueOf(c.ticks, c.quantum), c.index);
    }
    EXPECT_EQ(NoteValueName(signature.NoteValueOf(769, 0)), "Unknown");
}

}  // namespace
}  // namespace tonarch
