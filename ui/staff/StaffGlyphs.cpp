#include "ui/staff/StaffGlyphs.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QTransform>
#include <initializer_list>

namespace tonarch {

namespace {

// The notehead's centre; its stem stands at its right edge.
constexpr double kHeadX = 20;
constexpr double kStemLeft = 23.2;
constexpr double kStemWidth = 1.0;
constexpr double kStemLength = 21;
constexpr double kFlagGap = 4.6;

// What a duration code shows: the plain value it is based on (0 the thirty-second note ... 6
// the double whole note), and whether it is a triplet or dotted. Codes 1, 4, 7 ... are plain,
// 2, 5, 8 ... the triplets of the next longer value, 3, 6, 9 ... the dotted ones.
struct NoteValue {
    int plain = 0;
    bool triplet = false;
    bool dotted = false;
};

NoteValue ValueOf(std::int32_t code) {
    const int index = static_cast<int>(code) - 1;
    switch (index % 3) {
        case 1:
            return {index / 3 + 1, true, false};
        case 2:
            return {index / 3, false, true};
        default:
            return {index / 3, false, false};
    }
}

constexpr int kThirtySecond = 0;
constexpr int kEighth = 2;
constexpr int kQuarter = 3;
constexpr int kHalf = 4;
constexpr int kWhole = 5;

QPainterPath Ellipse(double cx, double cy, double rx, double ry, double degrees) {
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0, 0), rx, ry);
    QTransform turn;
    turn.translate(cx, cy);
    turn.rotate(degrees);
    return turn.map(ellipse);
}

// Paths are stroked and combined far larger than they are drawn: the path operations flatten
// curves into lines at their own scale, which at the glyphs' size would show corners.
constexpr double kFine = 64;

QPainterPath Enlarged(const QPainterPath& path) {
    return QTransform::fromScale(kFine, kFine).map(path);
}

QPainterPath Reduced(const QPainterPath& path) {
    return QTransform::fromScale(1 / kFine, 1 / kFine).map(path);
}

QPainterPath Stroke(const QPainterPath& line, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * kFine);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return Reduced(stroker.createStroke(Enlarged(line)));
}

QPainterPath Subtracted(const QPainterPath& from, const QPainterPath& hole) {
    return Reduced(Enlarged(from).subtracted(Enlarged(hole)));
}

QPainterPath Line(QPointF from, QPointF to, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPath line(from);
    line.lineTo(to);
    return Stroke(line, width, cap);
}

QPainterPath Dot(double x, double y, double radius) {
    QPainterPath dot;
    dot.addEllipse(QPointF(x, y), radius, radius);
    return dot;
}

QPainterPath Rectangle(double left, double top, double right, double bottom) {
    QPainterPath rectangle;
    rectangle.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    return rectangle;
}

// The 3 of a triplet, small and upright, centred on x with its baseline at y.
QPainterPath TripletThree(double x, double baseline) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(8);
    font.setBold(true);
    QPainterPath three;
    three.addText(0, 0, font, QStringLiteral("3"));
    const QRectF box = three.boundingRect();
    return three.translated(x - box.center().x(), baseline);
}

QPainterPath NoteHead(int plain) {
    if (plain >= kWhole) {
        // Wider and upright, its hole leaning the other way.
        QPainterPath head =
            Subtracted(Ellipse(kHeadX, 0, 4.7, 2.9, 0), Ellipse(kHeadX, 0, 2.3, 1.85, 55));
        if (plain > kWhole) {
            // The double whole note: two bars either side.
            for (const double x : {kHeadX - 6.4, kHeadX - 5.2, kHeadX + 5.2, kHeadX + 6.4}) {
                head.addPath(Rectangle(x - 0.4, -3.8, x + 0.4, 3.8));
            }
        }
        return head;
    }
    QPainterPath head = Ellipse(kHeadX, 0, 3.95, 2.75, -20);
    if (plain == kHalf) {
        head = Subtracted(head, Ellipse(kHeadX, 0, 3.15, 1.35, -32));
    }
    return head;
}

// The flags of an upward stem, the first at its top: each curls out to the right and down.
QPainterPath Flags(int count, double top) {
    QPainterPath flags;
    const double x = kStemLeft + kStemWidth;
    for (int i = 0; i < count; ++i) {
        const double t = top + i * kFlagGap;
        const double reach = i + 1 == count ? 11.5 : 8.5;
        QPainterPath flag(QPointF(x - 0.1, t));
        flag.cubicTo(QPointF(x + 0.2, t + 3.2), QPointF(x + 6.2, t + 5.0),
                     QPointF(x + 4.4, t + reach));
        flag.cubicTo(QPointF(x + 5.0, t + reach - 4.6), QPointF(x + 1.6, t + 5.4),
                     QPointF(x - 0.1, t + 4.4));
        flag.closeSubpath();
        flags.addPath(flag);
    }
    return flags;
}

// A rest's hook: a round blob at its left tip and a thin curve up to the stem.
QPainterPath RestHook(double blobX, double blobY, QPointF onStem) {
    QPainterPath hook = Dot(blobX, blobY, 1.45);
    QPainterPath curve(QPointF(blobX, blobY + 0.9));
    curve.quadTo(QPointF(blobX + 2.6, blobY + 1.8), onStem);
    hook.addPath(Stroke(curve, 0.9));
    return hook;
}

QPainterPath QuarterRest() {
    // Thin down to the right, thick back to the left, thin down again, and the hook at the foot.
    QPainterPath rest = Line({18.3, -15.2}, {21.6, -11.0}, 1.0);
    rest.addPath(Line({21.6, -11.0}, {18.6, -7.2}, 2.5, Qt::FlatCap));
    rest.addPath(Line({18.6, -7.2}, {21.8, -2.6}, 1.0));
    QPainterPath foot(QPointF(21.8, -2.6));
    foot.cubicTo(QPointF(19.2, -3.8), QPointF(17.4, -1.0), QPointF(20.2, 2.2));
    rest.addPath(Stroke(foot, 1.6));
    return rest;
}

// The eighth, sixteenth and thirty-second rests: one hook for each flag on a slanting stem.
QPainterPath HookedRest(int hooks) {
    const double top = hooks == 3 ? -16.6 : -10.6;
    const double bottom = hooks == 1 ? 0.2 : 4.6;
    const double topX = hooks == 3 ? 24.6 : 23.6;
    const double slope = 3.8 / (bottom - top);
    QPainterPath rest = Line({topX, top}, {topX - (bottom - top) * slope, bottom}, 1.0);
    for (int i = 0; i < hooks; ++i) {
        const double y = top + 1.4 + 6.0 * i;
        const double stemX = topX - (y - 0.9 - top) * slope;
        rest.addPath(RestHook(stemX - 5.2, y, QPointF(stemX, y - 0.9)));
    }
    return rest;
}

// Paths stroked into one, filled with the winding rule so overlaps stay filled.
QPainterPath United(const QPainterPath& path) {
    QPainterPath united = Reduced(Enlarged(path).simplified());
    united.setFillRule(Qt::WindingFill);
    return united;
}

}  // namespace

QPainterPath StaffNoteGlyph(std::int32_t durationCode, bool onLine) {
    if (durationCode < 1 || durationCode > 19) {
        return {};
    }
    const NoteValue value = ValueOf(durationCode);
    QPainterPath glyph = NoteHead(value.plain);
    if (value.plain <= kHalf) {
        // Short values need a longer stem to hold their flags.
        const double top = -kStemLength - (value.plain == kThirtySecond ? 3.0 : 0.0);
        glyph.addPath(Rectangle(kStemLeft, top, kStemLeft + kStemWidth, -0.8));
        if (value.plain <= kEighth) {
            glyph.addPath(Flags(kEighth - value.plain + 1, top));
        }
        if (value.triplet) {
            glyph.addPath(TripletThree(kStemLeft + 0.5, top - 1.6));
        }
    } else if (value.triplet) {
        glyph.addPath(TripletThree(kHeadX, -5.0));
    }
    if (value.dotted) {
        const double headRight = value.plain >= kWhole ? kHeadX + 4.7 : kHeadX + 4.0;
        glyph.addPath(Dot(headRight + 3.0, onLine ? -3.0 : 0.0, 1.0));
    }
    return United(glyph);
}

QPainterPath StaffRestGlyph(std::int32_t durationCode) {
    if (durationCode < 1 || durationCode > 19) {
        return {};
    }
    // The glyph's line is the treble staff's G line: its middle line is 6 above.
    const NoteValue value = ValueOf(durationCode);
    QPainterPath glyph;
    if (value.plain > kWhole) {
        glyph = Rectangle(18.5, -12, 21.5, -6);
    } else if (value.plain == kWhole) {
        glyph = Rectangle(16, -12, 24, -9);
    } else if (value.plain == kHalf) {
        glyph = Rectangle(16, -9, 24, -6);
    } else if (value.plain == kQuarter) {
        glyph = QuarterRest();
    } else {
        glyph = HookedRest(kEighth - value.plain + 1);
    }
    if (value.dotted) {
        glyph.addPath(Dot(27.0, -9.0, 1.0));
    }
    if (value.triplet) {
        glyph.addPath(TripletThree(kHeadX, -20.0));
    }
    return United(glyph);
}

QPainterPath StaffAccidentalGlyph(StaffAccidental accidental) {
    QPainterPath glyph;
    if (accidental == StaffAccidental::kSharp) {
        glyph.addPath(Rectangle(9.0, -6.8, 9.9, 8.2));
        glyph.addPath(Rectangle(12.1, -8.2, 13.0, 6.8));
        for (const double y : {-2.4, 2.6}) {
            QPainterPath bar(QPointF(7.6, y + 1.5));
            bar.lineTo(14.4, y - 0.1);
            bar.lineTo(14.4, y - 1.9);
            bar.lineTo(7.6, y - 0.3);
            bar.closeSubpath();
            glyph.addPath(bar);
        }
    } else if (accidental == StaffAccidental::kFlat) {
        glyph.addPath(Rectangle(8.6, -12.5, 9.5, 3.2));
        QPainterPath bowl(QPointF(9.2, -1.4));
        bowl.cubicTo(QPointF(12.0, -4.6), QPointF(15.6, -2.6), QPointF(9.2, 3.2));
        bowl.lineTo(9.2, 1.8);
        bowl.cubicTo(QPointF(12.8, -1.0), QPointF(12.0, -3.4), QPointF(9.2, -0.2));
        bowl.closeSubpath();
        glyph.addPath(bowl);
    }
    return United(glyph);
}

QPainterPath TrebleClefGlyph() {
    // One line from the spiral's centre round the G line, up into the loop at the top, down the
    // spine and into the curl at the foot; heavier where a pen's broad side would fall.
    QPainterPath line(QPointF(0.08, 0.38));
    line.cubicTo(QPointF(-0.62, 0.32), QPointF(-0.62, -0.62), QPointF(0.1, -0.8));
    line.cubicTo(QPointF(0.85, -0.96), QPointF(1.32, -0.2), QPointF(1.2, 0.45));
    line.cubicTo(QPointF(1.06, 1.14), QPointF(0.3, 1.4), QPointF(-0.3, 1.28));
    line.cubicTo(QPointF(-1.14, 1.1), QPointF(-1.52, 0.3), QPointF(-1.14, -0.55));
    line.cubicTo(QPointF(-0.72, -1.42), QPointF(0.5, -2.0), QPointF(0.8, -2.95));
    line.cubicTo(QPointF(1.05, -3.8), QPointF(0.82, -4.45), QPointF(0.5, -4.45));
    line.cubicTo(QPointF(0.02, -4.45), QPointF(-0.32, -3.72), QPointF(-0.18, -2.9));
    line.lineTo(0.42, 2.0);
    line.cubicTo(QPointF(0.52, 2.6), QPointF(0.0, 2.82), QPointF(-0.42, 2.62));
    QPainterPath clef = Stroke(line, 0.22);
    // The broad strokes: the bowl's left side, the diagonal rising into the loop and the bowl's
    // right side.
    QPainterPath left(QPointF(-0.45, 1.24));
    left.cubicTo(QPointF(-1.2, 1.06), QPointF(-1.5, 0.3), QPointF(-1.14, -0.55));
    clef.addPath(Stroke(left, 0.46));
    QPainterPath rising(QPointF(-0.95, -0.9));
    rising.cubicTo(QPointF(-0.5, -1.58), QPointF(0.5, -2.0), QPointF(0.78, -2.95));
    clef.addPath(Stroke(rising, 0.36));
    QPainterPath right(QPointF(0.98, -0.52));
    right.cubicTo(QPointF(1.32, -0.1), QPointF(1.22, 0.72), QPointF(0.68, 1.06));
    clef.addPath(Stroke(right, 0.32));
    clef.addPath(Dot(0.06, 0.3, 0.2));
    clef.addPath(Dot(-0.36, 2.3, 0.38));
    return United(clef);
}

QPainterPath BassClefGlyph() {
    QPainterPath line(QPointF(-0.86, -0.05));
    line.cubicTo(QPointF(-0.9, -0.82), QPointF(-0.2, -1.12), QPointF(0.35, -1.04));
    line.cubicTo(QPointF(1.18, -0.92), QPointF(1.46, -0.2), QPointF(1.36, 0.42));
    line.cubicTo(QPointF(1.2, 1.45), QPointF(0.22, 2.32), QPointF(-1.0, 2.9));
    QPainterPath clef = Stroke(line, 0.2);
    // The broad side of the curve, thickest where it turns down.
    QPainterPath broad(QPointF(1.0, -0.7));
    broad.cubicTo(QPointF(1.45, -0.3), QPointF(1.4, 0.7), QPointF(0.7, 1.55));
    clef.addPath(Stroke(broad, 0.46));
    clef.addPath(Dot(-0.52, 0.02, 0.42));
    clef.addPath(Dot(1.95, -0.5, 0.2));
    clef.addPath(Dot(1.95, 0.5, 0.2));
    return United(clef);
}

}  // namespace tonarch
