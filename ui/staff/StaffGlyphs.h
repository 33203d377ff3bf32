#pragma once

#include <QPainterPath>
#include <cstdint>

#include "controls/graphs/StaffLayout.h"

namespace tonarch {

// The shapes of the staff display, as filled paths of our own.
//
// A glyph's design is a 30 × 36 cell in which one unit is one unit of the canvas's height (the
// staff lines are 6 apart): the accidental fills x 0 to 15, the note x 15 to 30. The paths here
// put the pitch's line at y 0, so the cell's top is at -26.

// The note or rest of a duration code (1 to 19: the plain, triplet and dotted values from a
// thirty-second note to a double whole note): notehead, stem, flags, dot and the triplet's 3.
// onLine: the pitch sits on a line, so a dot moves up into the space above.
QPainterPath StaffNoteGlyph(std::int32_t durationCode, bool onLine);
QPainterPath StaffRestGlyph(std::int32_t durationCode);
QPainterPath StaffAccidentalGlyph(StaffAccidental accidental);

// The clefs in staff spaces (1 = the distance between two lines): the treble clef curls round
// its G line at y 0, the bass clef's dots sit either side of its F line at y 0.
QPainterPath TrebleClefGlyph();
QPainterPath BassClefGlyph();

}  // namespace tonarch
