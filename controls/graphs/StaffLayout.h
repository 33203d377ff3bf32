#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "module/transfers/OtherDumps.h"

namespace tonarch {

// The staff display's canvas: 3000 × 120 units. The staff lines are 6 units apart, a diatonic
// step is 3 units and an octave 21; y 60 is middle C, the line between the staves that is not
// drawn. A window shows the canvas stretched to its rectangle.
inline constexpr double kStaffCanvasWidth = 3000;
inline constexpr double kStaffCanvasHeight = 120;
// A note's glyph cell on the canvas (its design is 30 × 36: the accidental in the left half,
// the note in the right), and how far above the note's y its top lies.
inline constexpr double kStaffGlyphWidth = 160;
inline constexpr double kStaffGlyphHeight = 36;
inline constexpr double kStaffGlyphAbove = 26;

enum class StaffAccidental { kNone, kFlat, kSharp };

// Where a key offset (semitones from middle C) sits on the grand staff: its y, the accidental
// beside it and the octave mark that brings a key beyond the staves back onto them ("15mb",
// "8vb", "8va", "15ma"; empty for none).
struct StaffPlace {
    int y = 0;
    StaffAccidental accidental = StaffAccidental::kNone;
    std::string mark;
    bool operator==(const StaffPlace&) const = default;
};
StaffPlace StaffPosition(std::int32_t keyOffset);

// The units a duration code takes on the staff: a quarter note (code 10) is 32, the triplet
// codes a third of their plain value's, truncated; 0 for a code outside 1 to 19.
int StaffUnits(std::int32_t durationCode);

// The pens of the display: the staff's light grey (0xC0C0C0), the grid's grey (0x808080) and
// black for ledger lines and ties.
enum class StaffPen { kStaff, kGrid, kInk };

struct StaffPoint {
    double x = 0;
    double y = 0;
    bool operator==(const StaffPoint&) const = default;
};

struct StaffLine {
    StaffPoint from;
    StaffPoint to;
    StaffPen pen = StaffPen::kStaff;
    bool operator==(const StaffLine&) const = default;
};

// A clef's rectangle on the canvas.
struct StaffClef {
    bool treble = true;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// One note or rest: its cell's left edge, the y of its pitch (the cell's top is 26 above), the
// duration code it shows and the accidental beside it.
struct StaffGlyph {
    double x = 0;
    int y = 0;
    std::int32_t durationCode = 0;
    bool rest = false;
    StaffAccidental accidental = StaffAccidental::kNone;
    // The step it draws (each repetition draws the step again).
    int step = 0;
};

// An octave mark above (y 5) or below (y 114) the staff: its text starts at the glyph's x; the
// painter draws it in an italic font stretched threefold across, with a line from the text's end
// to x + 138 and a 3-unit hook towards the staff.
struct StaffOctaveMark {
    double x = 0;
    std::string text;
    bool above = true;
    double Y() const { return above ? 5 : 114; }
    double LineEnd() const { return x + 3 * 46; }
};

// A tie: a bracket of three segments through four points.
struct StaffTie {
    std::array<StaffPoint, 4> points{};
};

// What the painter draws, in its order: the staff and grid lines, the clefs, then for each glyph
// its cell, ledger lines and octave mark, the ties, and the frame of the selected step.
struct StaffDisplayList {
    std::vector<StaffLine> lines;
    std::array<StaffClef, 2> clefs{};
    std::vector<StaffGlyph> glyphs;
    std::vector<StaffLine> ledgers;
    std::vector<StaffOctaveMark> marks;
    std::vector<StaffTie> ties;
    // The frames of the selected step, one per repetition: (x, 0) to (x + 160, 120).
    std::vector<double> frames;
    // The units of the steps drawn, and the canvas units a unit takes (0 when nothing is drawn).
    std::int64_t total = 0;
    double unitWidth = 0;
};

// The widest a pattern may spread: the notes run from x 75 towards 2980.
inline constexpr std::int64_t kStaffSpread = 2905;

// The grand staff of a pattern: the steps below the loop point (and below 32) up to the first
// "End", each repetition a glyph spaced by its duration, skips taking no room. selectedStep is
// framed; -1 frames none.
StaffDisplayList LayOutStaff(const ArpPattern& pattern, int selectedStep);

}  // namespace tonarch
