#include "ui/staff/StaffPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/staff/StaffGlyphs.h"

namespace tonarch {

namespace {

constexpr double kFontPoints = 10;
constexpr double kClefSpace = 6;  // canvas units between two staff lines
constexpr double kTrebleGLine = 48;
constexpr double kBassFLine = 72;
constexpr double kMarkLineEnd = 46;  // in the font's space, a third of the canvas's width
constexpr double kMarkHook = 3;

QColor StaffPenColour(StaffPen pen, const QColor& ink) {
    switch (pen) {
        case StaffPen::kStaff:
            return QColor(0xC0, 0xC0, 0xC0);
        case StaffPen::kGrid:
            return QColor(0x80, 0x80, 0x80);
        case StaffPen::kInk:
            break;
    }
    return ink;
}

// The canvas mapped onto the target, and its points put onto whole device pixels for lines one
// pixel wide.
class CanvasMap {
public:
    CanvasMap(const QRectF& target, qreal ratio)
        : target_(target),
          sx_(target.width() / kStaffCanvasWidth),
          sy_(target.height() / kStaffCanvasHeight),
          ratio_(ratio) {}

    double X(double x) const { return target_.left() + x * sx_; }
    double Y(double y) const { return target_.top() + y * sy_; }
    double ScaleX() const { return sx_; }
    double ScaleY() const { return sy_; }
    // The middle of a line one pixel wide that starts on the device pixel at v: it covers whole
    // device pixels at any scale, as many as the scale.
    double Snap(double v) const { return (std::round(v * ratio_) + ratio_ / 2) / ratio_; }
    // A device pixel's edge: where a filled path starts, so its stems fall on whole pixels.
    double Edge(double v) const { return std::round(v * ratio_) / ratio_; }

private:
    QRectF target_;
    double sx_;
    double sy_;
    qreal ratio_;
};

QPen OnePixelPen(const QColor& colour) {
    // One pixel of the window: as many device pixels as the scale.
    QPen pen(colour);
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void DrawStraightLine(QPainter& painter, const CanvasMap& map, const StaffLine& line,
                      const QColor& ink) {
    double x1 = map.X(line.from.x);
    double y1 = map.Y(line.from.y);
    double x2 = map.X(line.to.x);
    double y2 = map.Y(line.to.y);
    if (y1 == y2) {
        y1 = y2 = map.Snap(y1);
        x1 = map.Edge(x1);
        x2 = map.Edge(x2);
    } else if (x1 == x2) {
        x1 = x2 = map.Snap(x1);
        y1 = map.Edge(y1);
        y2 = map.Edge(y2);
    }
    painter.setPen(OnePixelPen(StaffPenColour(line.pen, ink)));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// A path in the clef's staff spaces, placed with its line at (x, y) on the canvas, as high as
// the staff's spaces and as wide as its own shape.
void DrawClef(QPainter& painter, const CanvasMap& map, const QPainterPath& clef, double x, double y,
              const QColor& ink) {
    const double space = kClefSpace * map.ScaleY();
    QTransform place;
    place.translate(map.X(x), map.Y(y));
    place.scale(space, space);
    painter.fillPath(place.map(clef), ink);
}

void DrawGlyph(QPainter& painter, const CanvasMap& map, const StaffGlyph& glyph,
               const QColor& ink) {
    // The design's 30 units fill the cell's 160 across; down, a unit is a canvas unit.
    QTransform place;
    place.translate(map.Edge(map.X(glyph.x)), map.Edge(map.Y(glyph.y)));
    place.scale(kStaffGlyphWidth / 30.0 * map.ScaleX(), map.ScaleY());
    const bool onLine = glyph.y % static_cast<int>(kClefSpace) == 0;
    QPainterPath shape = glyph.rest ? StaffRestGlyph(glyph.durationCode)
                                    : StaffNoteGlyph(glyph.durationCode, onLine);
    shape.addPath(StaffAccidentalGlyph(glyph.accidental));
    painter.fillPath(place.map(shape), ink);
}

void DrawMark(QPainter& painter, const CanvasMap& map, const StaffOctaveMark& mark,
              const QColor& ink) {
    // The text is set at a third of the canvas's x and stretched threefold across.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setItalic(true);
    font.setPixelSize(static_cast<int>(std::lround(kFontPoints * 96.0 / 72.0)));
    const QFontMetricsF metrics(font);
    const double left = mark.x / 3;
    const double end = left + metrics.horizontalAdvance(QString::fromStdString(mark.text));
    const double y = mark.Y();
    painter.save();
    QTransform stretch;
    stretch.translate(map.X(0), map.Y(0));
    stretch.scale(3 * map.ScaleX(), map.ScaleY());
    painter.setTransform(stretch, true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QPointF(left, y + metrics.capHeight() / 2), QString::fromStdString(mark.text));
    painter.restore();
    // The line after it, drawn in the window's own space so that it stays one pixel thick.
    const double lineY = map.Snap(map.Y(y));
    const double hook = map.Edge(map.Y(mark.above ? y + kMarkHook : y - kMarkHook));
    const double from = map.X(3 * end) + 2;
    const double to = map.Snap(map.X(3 * (left + kMarkLineEnd)));
    if (to > from) {
        painter.setPen(OnePixelPen(ink));
        painter.drawLine(QPointF(from, lineY), QPointF(to, lineY));
        painter.drawLine(QPointF(to, lineY), QPointF(to, hook));
    }
}

void DrawTie(QPainter& painter, const CanvasMap& map, const StaffTie& tie, const QColor& ink) {
    QPolygonF points;
    for (const StaffPoint& point : tie.points) {
        points << QPointF(map.X(point.x), map.Y(point.y));
    }
    QPen pen = OnePixelPen(ink);
    pen.setWidthF(1.2);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(points);
}

void DrawFrame(QPainter& painter, const CanvasMap& map, double x) {
    const double left = map.Snap(map.X(x));
    const double right = map.Snap(map.X(x + kStaffGlyphWidth));
    const double top = map.Snap(map.Y(0));
    const double bottom = map.Snap(map.Y(kStaffCanvasHeight) - 1);
    painter.setPen(OnePixelPen(QColor(0x00, 0x00, 0x80)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

}  // namespace

void PaintStaff(QPainter& painter, const QRectF& target, const StaffDisplayList& list,
                const QColor& ink) {
    painter.save();
    painter.setClipRect(target);
    painter.fillRect(target, Qt::white);
    const CanvasMap map(target, painter.device()->devicePixelRatioF());
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const StaffLine& line : list.lines) {
        DrawStraightLine(painter, map, line, ink);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawClef(painter, map, TrebleClefGlyph(), list.clefs[0].x + list.clefs[0].width / 2,
             kTrebleGLine, ink);
    DrawClef(painter, map, BassClefGlyph(), list.clefs[1].x + list.clefs[1].width / 2 - 3,
             kBassFLine, ink);
    for (const StaffGlyph& glyph : list.glyphs) {
        DrawGlyph(painter, map, glyph, ink);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const StaffLine& ledger : list.ledgers) {
        DrawStraightLine(painter, map, ledger, ink);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const StaffOctaveMark& mark : list.marks) {
        DrawMark(painter, map, mark, ink);
    }
    for (const StaffTie& tie : list.ties) {
        DrawTie(painter, map, tie, ink);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const double x : list.frames) {
        DrawFrame(painter, map, x);
    }
    painter.restore();
}

}  // namespace tonarch
