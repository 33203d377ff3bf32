#pragma once

#include <QColor>
#include <QRectF>

#include "controls/graphs/StaffLayout.h"

class QPainter;

namespace tonarch {

// Draws the staff display's list into target, in vectors at the painter's pixel ratio: the
// 3000 × 120 canvas stretched to the rectangle (a glyph's 160 × 36 cell holds its 30 × 36
// design, so at 562 × 120 the notes show unstretched). Noteheads, stems, flags, rests, both
// clefs, flat and sharp are paths of ours; the clefs keep their own proportions at the height
// of their rectangles. ink draws the notes, clefs, ledger lines, ties and marks (black, or the
// scheme's disabled colour); the staff's pens are light grey and grey, the selection frame dark
// blue. Lines one pixel wide fall on whole device pixels, so they stay sharp at any scale.
void PaintStaff(QPainter& painter, const QRectF& target, const StaffDisplayList& list,
                const QColor& ink);

}  // namespace tonarch
