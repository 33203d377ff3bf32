// The staff display's list without pixels: places of keys, spacing, grid, glyphs, ties, frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/FakeListener.h"
#include "controls/graphs/StaffCtrl.h"
#include "controls/graphs/StaffLayout.h"
#include "editors/ArpEditor.h"

namespace tonarch {
namespace {

constexpr std::int32_t kEighth = 7;
constexpr std::int32_t kQuarter = 10;

// steps: key offset, duration code, repeat count; the loop point after the last.
ArpPattern Pattern(std::initializer_list<ArpStep> steps) {
    ArpPattern pattern;
    std::size_t i = 0;
    for (const ArpStep& step : steps) {
        pattern.steps[i++] = step;
    }
    pattern.loopPoint = static_cast<std::int32_t>(i);
    return pattern;
}

ArpStep Note(std::int32_t key, std::int32_t code = kEighth, std::int32_t repeat = 0) {
    return {key, 100, code, repeat};
}

std::vector<double> GlyphXs(const StaffDisplayList& list) {
    std::vector<double> xs;
    for (const StaffGlyph& glyph : list.glyphs) {
        xs.push_back(glyph.x);
    }
    return xs;
}

std::vector<double> GridXs(const StaffDisplayList& list) {
    std::vector<double> xs;
    for (const StaffLine& line : list.lines) {
        // Each grid line is drawn on both staves; the treble's half stands for it.
        if (line.pen == StaffPen::kGrid && line.from.y == 30) {
            xs.push_back(line.from.x);
        }
    }
    return xs;
}

std::vector<double> LedgerYs(const StaffDisplayList& list) {
    std::vector<double> ys;
    for (const StaffLine& line : list.ledgers) {
        ys.push_back(line.from.y);
    }
    return ys;
}

TEST(StaffLayoutTest, AKeyOffsetFindsItsLineAccidentalAndOctaveMark) {
    struct Case {
        std::int32_t key;
        int y;
        StaffAccidental accidental;
        const char* mark;
    };
    const auto none = StaffAccidental::kNone;
    for (const Case& c : {
             Case{0, 60, none, ""},                     // middle C
             Case{4, 54, none, ""},                     // E on the treble's bottom line
             Case{1, 60, StaffAccidental::kSharp, ""},  // C sharp beside C
             Case{3, 54, StaffAccidental::kFlat, ""},   // E flat beside E
             Case{10, 42, StaffAccidental::kFlat, ""},  // B flat on the middle line
             Case{23, 21, none, ""},                    // B above the treble staff
             Case{24, 39, none, "8va"},                 // C two octaves up, drawn an octave down
             Case{36, 39, none, "15ma"},                // and three, drawn two down
             Case{48, 18, none, "15ma"},                // four octaves up: still two down
             Case{-12, 81, none, ""},                   // C in the bass staff
             Case{-24, 102, none, ""},                  // C below it on ledger lines
             Case{-36, 102, none, "8vb"},               // an octave lower, drawn an octave up
             Case{-48, 102, none, "15mb"},              // the lowest key, two octaves up
             Case{-49, 102, none, "15mb"},              // a negative remainder reads as C
         }) {
        SCOPED_TRACE(c.key);
        const StaffPlace place = StaffPosition(c.key);
        EXPECT_EQ(place.y, c.y);
        EXPECT_EQ(place.accidental, c.accidental);
        EXPECT_EQ(place.mark, c.mark);
    }
}

TEST(StaffLayoutTest, DurationCodesTakeTheirUnits) {
    EXPECT_EQ(StaffUnits(kQuarter), 32);
    EXPECT_EQ(StaffUnits(1), 4);
    EXPECT_EQ(StaffUnits(2), 2);    // a sixteenth triplet: a third of 8, truncated
    EXPECT_EQ(StaffUnits(17), 85);  // a double whole triplet
    EXPECT_EQ(StaffUnits(19), 256);
    for (const std::int32_t outside : {0, -1, 20, 127}) {
        EXPECT_EQ(StaffUnits(outside), 0) << outside;
    }
}

TEST(StaffLayoutTest, AnEmptyLoopShowsTheStaffAndClefsOnly) {
    ArpPattern pattern = Pattern({Note(0), Note(4)});
    pattern.loopPoint = 0;
    const StaffDisplayList list = LayOutStaff(pattern, 0);
    // Two bar lines at the left, five lines on each staff, the closing line of each staff.
    EXPECT_EQ(list.lines.size(), 2u + 5u + 5u + 2u);
    EXPECT_TRUE(std::all_of(list.lines.begin(), list.lines.end(),
                            [](const StaffLine& line) { return line.pen == StaffPen::kStaff; }));
    EXPECT_TRUE(list.clefs[0].treble);
    EXPECT_FALSE(list.clefs[1].treble);
    EXPECT_EQ(list.clefs[0].height, 45);
    EXPECT_EQ(list.clefs[1].y, 66);
    EXPECT_TRUE(list.glyphs.empty());
    EXPECT_TRUE(list.frames.empty());
    EXPECT_EQ(list.total, 0);
}

TEST(StaffLayoutTest, EighthNotesSpreadInWholeUnitsWithAGridLineOnEveryQuarter) {
    ArpPattern pattern;
    for (std::size_t i = 0; i < 8; ++i) {
        pattern.steps[i] = Note(0);
    }
    pattern.loopPoint = 8;
    const StaffDisplayList list = LayOutStaff(pattern, -1);
    EXPECT_EQ(list.total, 128);
    EXPECT_EQ(list.unitWidth, 22);
    const std::vector<double> xs = GlyphXs(list);
    ASSERT_EQ(xs.size(), 8u);
    EXPECT_EQ(xs[0], 75);
    EXPECT_EQ(xs[1], 427);
    EXPECT_EQ(xs[2], 779);
    EXPECT_EQ(xs[7], 75 + 7 * 352);
    EXPECT_EQ(GridXs(list), (std::vector<double>{779, 1483, 2187, 2891, 3595}));
    EXPECT_TRUE(list.frames.empty());
}

TEST(StaffLayoutTest, RepeatsRestsSkipsAndTheEndShapeTheSteps) {
    struct Case {
        const char* what;
        ArpPattern pattern;
        std::int64_t total;
        std::vector<double> xs;
    };
    ArpPattern stopsAtEnd = Pattern({Note(0, kQuarter), {kArpEnd, 0, 1, 0}, Note(2, kQuarter)});
    // The loop point keeps its own step and those after it off the staff.
    ArpPattern belowLoop = Pattern({Note(0, kQuarter), Note(2, kQuarter), Note(4, kQuarter)});
    belowLoop.loopPoint = 2;
    for (const Case& c : {
             Case{"a repeat of 2 draws three glyphs and counts thrice",
                  Pattern({Note(0, kQuarter, 2), Note(4, kQuarter)}),
                  128,
                  {75, 779, 1483, 2187}},
             Case{"a negative repeat plays once",
                  Pattern({Note(0, kQuarter, -3), Note(4, kQuarter)}),
                  64,
                  {75, 1515}},
             Case{"a skip takes no room",
                  Pattern({Note(0, kQuarter), {kArpSkip, 0, kQuarter, 0}, Note(4, kQuarter)}),
                  64,
                  {75, 1515}},
             Case{"the first End ends the staff", stopsAtEnd, 32, {75}},
             Case{"steps from the loop point on are left off", belowLoop, 64, {75, 1515}},
             Case{"an unknown code takes no room",
                  Pattern({Note(0, 0), Note(2, kQuarter), Note(4, kQuarter)}),
                  64,
                  {75, 75, 1515}},
         }) {
        SCOPED_TRACE(c.what);
        const StaffDisplayList list = LayOutStaff(c.pattern, -1);
        EXPECT_EQ(list.total, c.total);
        EXPECT_EQ(GlyphXs(list), c.xs);
    }
}

TEST(StaffLayoutTest, ARestSitsOnTheGLineWithoutAccidental) {
    const StaffDisplayList list = LayOutStaff(Pattern({{kArpRest, 0, kQuarter, 0}}), -1);
    ASSERT_EQ(list.glyphs.size(), 1u);
    EXPECT_TRUE(list.glyphs[0].rest);
    EXPECT_EQ(list.glyphs[0].y, 48);
    EXPECT_EQ(list.glyphs[0].durationCode, kQuarter);
    EXPECT_EQ(list.glyphs[0].accidental, StaffAccidental::kNone);
    EXPECT_TRUE(list.ledgers.empty());
    EXPECT_TRUE(list.marks.empty());
}

TEST(StaffLayoutTest, LedgerLinesAndOctaveMarksFollowTheKey) {
    struct Case {
        std::int32_t key;
        std::vector<double> ledgers;
        const char* mark;
        bool above;
    };
    for (const Case& c : {
             Case{0, {60}, "", true},
             Case{2, {}, "", true},
             Case{-24, {96, 102}, "", true},
             Case{-22, {96}, "", true},  // D hangs under the first ledger line
             Case{21, {24}, "", true},   // A above the treble staff
             Case{24, {}, "8va", true},
             Case{-48, {96, 102}, "15mb", false},
             Case{-36, {96, 102}, "8vb", false},
         }) {
        SCOPED_TRACE(c.key);
        const StaffDisplayList list = LayOutStaff(Pattern({Note(c.key, kQuarter)}), -1);
        EXPECT_EQ(LedgerYs(list), c.ledgers);
        for (const StaffLine& ledger : list.ledgers) {
            EXPECT_EQ(ledger.from.x, 75 + 50);
            EXPECT_EQ(ledger.to.x, 75 + 140);
            EXPECT_EQ(ledger.pen, StaffPen::kInk);
        }
        if (*c.mark == '\0') {
            EXPECT_TRUE(list.marks.empty());
            continue;
        }
        ASSERT_EQ(list.marks.size(), 1u);
        EXPECT_EQ(list.marks[0].text, c.mark);
        EXPECT_EQ(list.marks[0].above, c.above);
        EXPECT_EQ(list.marks[0].Y(), c.above ? 5 : 114);
        EXPECT_EQ(list.marks[0].x, 75);
        EXPECT_EQ(list.marks[0].LineEnd(), 75 + 138);
    }
}

TEST(StaffLayoutTest, ATieCarriesThePitchOnWithABracketAwayFromTheMiddle) {
    // Above middle C the bracket hangs under the notes; from it down it stands over them.
    const StaffDisplayList high =
        LayOutStaff(Pattern({Note(4, kQuarter), {kArpTie, 0, kQuarter, 0}}), -1);
    ASSERT_EQ(high.glyphs.size(), 2u);
    EXPECT_EQ(high.glyphs[1].y, 54);
    ASSERT_EQ(high.ties.size(), 1u);
    const double p = 75;
    const double x = 1515;
    EXPECT_EQ(
        high.ties[0].points,
        (std::array<StaffPoint, 4>{{{x + 80, 60}, {x + 70, 63}, {p + 110, 63}, {p + 100, 60}}}));

    // A tie after a tie, and over a skip, still takes the sounding step's pitch.
    const StaffDisplayList low = LayOutStaff(Pattern({Note(-12, kQuarter),
                                                      {kArpSkip, 0, kQuarter, 0},
                                                      {kArpTie, 0, kQuarter, 0},
                                                      {kArpTie, 0, kQuarter, 0}}),
                                             -1);
    ASSERT_EQ(low.glyphs.size(), 3u);
    EXPECT_EQ(low.glyphs[2].y, 81);
    ASSERT_EQ(low.ties.size(), 2u);
    const double first = 75 + 32 * 30;
    const double second = first + 32 * 30;
    EXPECT_EQ(low.ties[1].points,
              (std::array<StaffPoint, 4>{
                  {{second + 100, 57}, {second + 90, 54}, {first + 130, 54}, {first + 120, 57}}}));

    // A tie of a rest is a rest.
    const StaffDisplayList rest =
        LayOutStaff(Pattern({{kArpRest, 0, kQuarter, 0}, {kArpTie, 0, kQuarter, 0}}), -1);
    ASSERT_EQ(rest.glyphs.size(), 2u);
    EXPECT_TRUE(rest.glyphs[1].rest);
}

TEST(StaffLayoutTest, ATieWithNothingBeforeItOnlyTakesItsTime) {
    const StaffDisplayList list =
        LayOutStaff(Pattern({{kArpTie, 0, kQuarter, 0}, Note(0, kQuarter)}), 0);
    ASSERT_EQ(list.glyphs.size(), 1u);
    EXPECT_EQ(list.glyphs[0].x, 1515);
    EXPECT_TRUE(list.ties.empty());
    // Selected, its place is still framed.
    EXPECT_EQ(list.frames, (std::vector<double>{75}));
}

TEST(StaffLayoutTest, TheSelectedStepIsFramedAtEachRepetition) {
    const ArpPattern pattern = Pattern({Note(0, kQuarter), Note(2, kQuarter, 1)});
    EXPECT_EQ(LayOutStaff(pattern, 1).frames, (std::vector<double>{1035, 1995}));
    EXPECT_EQ(LayOutStaff(pattern, 0).frames, (std::vector<double>{75}));
    EXPECT_TRUE(LayOutStaff(pattern, -1).frames.empty());
    EXPECT_TRUE(LayOutStaff(pattern, 2).frames.empty());
}

TEST(StaffLayoutTest, ALongPatternSpreadsByTheExactFractionAndItsGridEnds) {
    ArpPattern pattern;
    for (std::size_t i = 0; i < 12; ++i) {
        pattern.steps[i] = Note(static_cast<std::int32_t>(i), 19);
    }
    pattern.loopPoint = 12;
    const StaffDisplayList list = LayOutStaff(pattern, -1);
    EXPECT_EQ(list.total, 12 * 256);
    EXPECT_DOUBLE_EQ(list.unitWidth, 2905.0 / 3072.0);
    const std::vector<double> xs = GlyphXs(list);
    ASSERT_EQ(xs.size(), 12u);
    EXPECT_DOUBLE_EQ(xs[11], 75 + 11 * 256 * 2905.0 / 3072.0);
    EXPECT_LT(xs[11], 2980);
    const std::vector<double> grid = GridXs(list);
    // A line on every quarter: 2905 / (32 × 2905 / 3072) = 96 of them, the last at the end.
    ASSERT_EQ(grid.size(), 96u);
    EXPECT_NEAR(grid.back(), 2980, 1e-9);

    // Breves repeated as often as the module allows: quarter notes closer than a canvas unit
    // would grey the staff over, so there is no grid; the notes still spread.
    for (ArpStep& step : pattern.steps) {
        step = Note(0, 19, 15);
    }
    pattern.loopPoint = 32;
    const StaffDisplayList longest = LayOutStaff(pattern, -1);
    EXPECT_TRUE(GridXs(longest).empty());
    ASSERT_EQ(longest.glyphs.size(), 32u * 16u);
    EXPECT_LT(longest.glyphs.back().x, 2980);
    EXPECT_GT(longest.glyphs.back().x, 2970);
}

TEST(StaffLayoutTest, TheControlRedrawsWhenItsPatternOrSelectionChanges) {
    FakeListener owner;
    StaffCtrl staff(owner);
    int redraws = 0;
    staff.SetRedrawHook([&] { ++redraws; });
    EXPECT_EQ(staff.SelectedStep(), -1);
    EXPECT_EQ(staff.Pattern().loopPoint, 0);
    EXPECT_TRUE(staff.Display().glyphs.empty());

    ArpPattern pattern = Pattern({Note(0), Note(2), Note(4)});
    pattern.loopPoint = 0;
    staff.SetPattern(pattern);
    EXPECT_TRUE(staff.Display().glyphs.empty());
    staff.SetLoopPoint(3);
    EXPECT_EQ(staff.Display().glyphs.size(), 3u);
    staff.SetSelectedStep(1);
    EXPECT_EQ(staff.Display().frames.size(), 1u);
    EXPECT_EQ(redraws, 3);
    // The same again changes nothing.
    staff.SetSelectedStep(1);
    staff.SetLoopPoint(3);
    EXPECT_EQ(redraws, 3);
    EXPECT_EQ(staff.Display().frames.size(), 1u);
}

}  // namespace
}  // namespace tonarch
