/*
 * Turns an arp pattern into a display list of staff lines, grid, note glyphs, ledgers, octave
 * marks, ties and selection frames on a fixed canvas. LayOutStaff draws the staff first, sums the
 * shown steps' units to choose the unit width, then adds the grid and the notes. Steps are read
 * from 0 up to the loop point and stop at the first End; Skip steps take neither room nor time.
 * StaffPosition gives each key its vertical place, and StaffUnits gives each duration code its
 * length in units.
 */
#include "controls/graphs/StaffLayout.h"

#include <algorithm>
#include <optional>

#include "editors/ArpEditor.h"

namespace tonarch {

namespace {

constexpr double kStaffLeft = 10;
constexpr double kStaffRight = 2990;
constexpr double kNotesLeft = 75;
constexpr int kQuarterUnits = 32;
// Midway between the treble's lowest line at 54 and the bass's highest at 66, one line gap from
// each.
constexpr int kMiddleCY = 60;
constexpr int kTrebleTop = 30;
constexpr int kTrebleBottom = 54;
constexpr int kBassTop = 66;
constexpr int kBassBottom = 90;
constexpr int kLineGap = 6;
// Where a rest sits: the treble staff's second line (G).
constexpr std::int32_t kRestKeyOffset = 7;

struct PitchClass {
    int letter;  // C 0 ... B 6
    StaffAccidental accidental;
};

// Indexed in StaffPosition by the semitone within the octave.
constexpr std::array<PitchClass, 12> kPitchClasses{{
    {0, StaffAccidental::kNone},
    {0, StaffAccidental::kSharp},
    {1, StaffAccidental::kNone},
    {2, StaffAccidental::kFlat},
    {2, StaffAccidental::kNone},
    {3, StaffAccidental::kNone},
    {3, StaffAccidental::kSharp},
    {4, StaffAccidental::kNone},
    {5, StaffAccidental::kFlat},
    {5, StaffAccidental::kNone},
    {6, StaffAccidental::kFlat},
    {6, StaffAccidental::kNone},
}};

// Indexed by duration code less 1; StaffUnits turns codes outside 1 to 19 into 0.
constexpr std::array<int, 19> kUnits{4,  2,  6,  8,  5,  12,  16, 10,  24, 32,
                                     21, 48, 64, 42, 96, 128, 85, 192, 256};

// Five lines per staff, from 30 to 54 and from 66 to 90 in steps of 6. The two staves are joined
// by two vertical lines at the left and closed separately at the right.
void AddStaff(StaffDisplayList& list) {
    const auto line = [&list](double x1, double y1, double x2, double y2, StaffPen pen) {
        list.lines.push_back({{x1, y1}, {x2, y2}, pen});
    };
    line(kStaffLeft, kTrebleTop, kStaffLeft, kBassBottom, StaffPen::kStaff);
    line(kStaffLeft + 4, kTrebleTop, kStaffLeft + 4, kBassBottom, StaffPen::kStaff);
    for (int y = kTrebleTop; y <= kTrebleBottom; y += kLineGap) {
        line(kStaffLeft, y, kStaffRight, y, StaffPen::kStaff);
    }
    for (int y = kBassTop; y <= kBassBottom; y += kLineGap) {
        line(kStaffLeft, y, kStaffRight, y, StaffPen::kStaff);
    }
    line(kStaffRight, kTrebleTop, kStaffRight, kTrebleBottom, StaffPen::kStaff);
    line(kStaffRight, kBassTop, kStaffRight, kBassBottom, StaffPen::kStaff);
}

// A negative repeat count plays once.
std::int64_t Repetitions(const ArpStep& step) {
    // A repeat of 3 plays 4 times.
    return std::max<std::int64_t>(step.repeat, 0) + 1;
}

// The steps on the staff: below the loop point and below 32.
int StepsShown(const ArpPattern& pattern) {
    return std::clamp<int>(pattern.loopPoint, 0, static_cast<int>(ArpPattern::kSteps));
}

// Rests and ties take time; a duration code outside the table adds nothing.
std::int64_t TotalUnits(const ArpPattern& pattern) {
    std::int64_t total = 0;
    for (int i = 0; i < StepsShown(pattern); ++i) {
        const ArpStep& step = pattern.steps[static_cast<std::size_t>(i)];
        if (step.keyOffset == kArpEnd) {
            break;
        }
        if (step.keyOffset != kArpSkip) {
            total += StaffUnits(step.duration) * Repetitions(step);
        }
    }
    return total;
}

// Canvas units per unit: whole units while the pattern fits, else the exact fraction, so that
// a long pattern still spreads over the staff and the grid's steps stay above 0.
double UnitWidth(std::int64_t total) {
    // No room for notes: LayOutStaff then draws neither grid nor notes.
    if (total <= 0) {
        return 0;
    }
    if (total <= kStaffSpread) {
        // Whole-number division keeps every note on a whole canvas unit, at the cost of leaving
        // part of the spread unused.
        return static_cast<double>(kStaffSpread / total);
    }
    return static_cast<double>(kStaffSpread) / static_cast<double>(total);
}

// A grid line on every quarter note from x 75 + one quarter, up to the first at or beyond
// 2980. The end is found in whole numbers, so that rounding never adds or drops the last line.
// Lines closer than a canvas unit would only grey the staff over: then there are none.
void AddGrid(StaffDisplayList& list) {
    // Example: a unit width of 10 puts a line every 320 canvas units, the first at 395.
    const double step = kQuarterUnits * list.unitWidth;
    if (step < 1) {
        return;
    }
    const bool fraction = list.total > kStaffSpread;
    const auto reachedEnd = [&](std::int64_t n) {
        const std::int64_t quarters = n * kQuarterUnits;
        return fraction ? quarters >= list.total
                        : quarters * static_cast<std::int64_t>(list.unitWidth) >= kStaffSpread;
    };
    // At least one pair of lines is added before the end test.
    for (std::int64_t n = 1;; ++n) {
        const double x = kNotesLeft + static_cast<double>(n) * step;
        list.lines.push_back({{x, kTrebleTop}, {x, kTrebleBottom}, StaffPen::kGrid});
        list.lines.push_back({{x, kBassTop}, {x, kBassBottom}, StaffPen::kGrid});
        if (reachedEnd(n)) {
            return;
        }
    }
}

void AddLedgers(StaffDisplayList& list, double x, int y) {
    const auto ledger = [&](int at) {
        list.ledgers.push_back({{x + 50, static_cast<double>(at)},
                                {x + 140, static_cast<double>(at)},
                                StaffPen::kInk});
    };
    if (y == kMiddleCY) {
        ledger(kMiddleCY);
    }
    // Above the treble staff a ledger goes on every line position from 24 up to the note: y 15
    // gets ledgers at 24 and 18. Below the bass they run downward from 96.
    for (int at = kTrebleTop - kLineGap; y < kTrebleTop && at >= y; at -= kLineGap) {
        ledger(at);
    }
    for (int at = kBassBottom + kLineGap; y > kBassBottom && at <= y; at += kLineGap) {
        ledger(at);
    }
}

StaffTie Tie(double from, double x, int y) {
    // The curve runs from the previous note's x to this one. It lies below a note placed above y
    // 60 and above any other note.
    if (y < kMiddleCY) {
        return {
            {{{x + 80, y + 6.0}, {x + 70, y + 9.0}, {from + 110, y + 9.0}, {from + 100, y + 6.0}}}};
    }
    return {{{{x + 100, y - 24.0},
              {x + 90, y - 27.0},
              {from + 130, y - 27.0},
              {from + 120, y - 24.0}}}};
}

// The key a tie carries on: that of the nearest earlier step that sounds or rests; none when
// there is none.
std::optional<std::int32_t> TiedKey(const ArpPattern& pattern, int i) {
    for (int earlier = i - 1; earlier >= 0; --earlier) {
        const std::int32_t key = pattern.steps[static_cast<std::size_t>(earlier)].keyOffset;
        // A rest before the tie is returned too, so a tie after a rest draws a rest.
        if (key != kArpTie && key != kArpSkip) {
            return key;
        }
    }
    return std::nullopt;
}

void AddNotes(StaffDisplayList& list, const ArpPattern& pattern, int selectedStep) {
    double x = kNotesLeft;
    // previous is the x of the last repetition placed, so a tie joins the step just before it even
    // when that step drew nothing.
    double previous = kNotesLeft;
    for (int i = 0; i < StepsShown(pattern); ++i) {
        const ArpStep& step = pattern.steps[static_cast<std::size_t>(i)];
        if (step.keyOffset == kArpEnd) {
            return;
        }
        if (step.keyOffset == kArpSkip) {
            continue;
        }
        const bool tie = step.keyOffset == kArpTie;
        const std::optional<std::int32_t> key = tie ? TiedKey(pattern, i) : step.keyOffset;
        const bool rest = key == kArpRest;
        // A tie with no key falls back to offset 0 but draws no glyph; only its time and its frame
        // remain.
        const StaffPlace place = StaffPosition(rest ? kRestKeyOffset : key.value_or(0));
        const double advance = StaffUnits(step.duration) * list.unitWidth;
        for (std::int64_t n = 0; n < Repetitions(step); ++n) {
            // A tie with nothing before it holds nothing to carry on: its time passes, as in the
            // pattern's MIDI file.
            if (key) {
                list.glyphs.push_back({x, place.y, step.duration, rest, place.accidental, i});
                AddLedgers(list, x, place.y);
                if (!place.mark.empty()) {
                    // The flag is true for "8va" and "15ma", the only marks ending in 'a'.
                    list.marks.push_back({x, place.mark, place.mark.back() == 'a'});
                }
                if (tie) {
                    list.ties.push_back(Tie(previous, x, place.y));
                }
            }
            // Each repetition of the selected step gets its own frame.
            if (i == selectedStep) {
                list.frames.push_back(x);
            }
            previous = x;
            x += advance;
        }
    }
}

}  // namespace

// Example: offset 0 gives a = 48, letter C in octave 4, and y 144 - 84 = 60, which gets its own
// ledger. Offset 7 gives G at y 48, the rest's line. Octaves 0 and 1 are raised with "15mb" or
// "8vb", and octaves 6 to 8 are lowered with "8va" or "15ma".
StaffPlace StaffPosition(std::int32_t keyOffset) {
    const std::int32_t a = keyOffset + 48;
    const std::int32_t remainder = a % 12;
    const PitchClass pitch =
        remainder < 0 ? kPitchClasses[0] : kPitchClasses[static_cast<std::size_t>(remainder)];
    std::int32_t octave = a / 12;
    StaffPlace place;
    place.accidental = pitch.accidental;
    switch (octave) {
        case 0:
            place.mark = "15mb";
            octave += 2;
            break;
        case 1:
            place.mark = "8vb";
            octave += 1;
            break;
        case 6:
            place.mark = "8va";
            octave -= 1;
            break;
        case 7:
        case 8:
            place.mark = "15ma";
            octave -= 2;
            break;
        default:
            break;
    }
    // Each letter is 3 pixels and each octave 21 (seven letters), so two letters make one line gap
    // of 6.
    place.y = 144 - 3 * pitch.letter - 21 * octave;
    return place;
}

int StaffUnits(std::int32_t durationCode) {
    if (durationCode < 1 || durationCode > static_cast<std::int32_t>(kUnits.size())) {
        return 0;
    }
    return kUnits[static_cast<std::size_t>(durationCode - 1)];
}

StaffDisplayList LayOutStaff(const ArpPattern& pattern, int selectedStep) {
    StaffDisplayList list;
    AddStaff(list);
    list.total = TotalUnits(pattern);
    list.unitWidth = UnitWidth(list.total);
    // The staff and both clefs are drawn even for an empty pattern.
    if (list.total != 0) {
        AddGrid(list);
    }
    list.clefs = {StaffClef{true, 15, 18, 60, 45}, StaffClef{false, 15, 66, 60, 28}};
    if (list.total > 0) {
        AddNotes(list, pattern, selectedStep);
    }
    return list;
}

}  // namespace tonarch
