/*
 * Supplies the keyboard switch icons as vector drawings made each time Qt asks, not as stored
 * images. SwitchPictureIcon hands a SwitchPictureEngine to QIcon. The engine's paint chooses the
 * ink from the current Style by icon mode and state, maps the target rectangle onto a 16 × 16
 * grid, and lets DrawPicture stroke the chosen picture there. pixmap renders through the same
 * paint onto a transparent pixmap, so icons drawn in place and cached pixmaps look alike.
 */
#include "ui/keyboard/SwitchPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/style/Style.h"

namespace tonarch {

namespace {

using Picture = KeyboardPanel::SwitchPicture;

// Draws on a 16 × 16 grid scaled to the rectangle.
void DrawPicture(QPainter& painter, Picture picture, const QColor& ink) {
    // The width is in grid units, so it scales with the rectangle: at 32 pixels the 1.6-unit pen
    // draws 3.2 pixels wide.
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (picture) {
        case Picture::kLatch: {
            // A closed padlock: the notes stay locked on.
            QPainterPath shackle;
            shackle.moveTo(5, 8);
            shackle.lineTo(5, 5.5);
            // The sweep from 180° through -180° runs from the box's left edge over its top to its
            // right edge, giving the shackle's bend. The straight lines at x 5 and x 11 meet its
            // two ends.
            shackle.arcTo(QRectF(5, 2, 6, 7), 180, -180);
            shackle.lineTo(11, 8);
            painter.drawPath(shackle);
            painter.setBrush(ink);
            painter.drawRoundedRect(QRectF(3.5, 8, 9, 6.5), 1.2, 1.2);
            break;
        }
        case Picture::kRepeat: {
            // Two arrows chasing each other round a loop.
            painter.drawArc(QRectF(2.5, 3, 11, 10), 30 * 16, 150 * 16);
            painter.drawArc(QRectF(2.5, 3, 11, 10), 210 * 16, 150 * 16);
            painter.setBrush(ink);
            // The heads are filled with no outline, so the 1.6 pen does not thicken them.
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(
                QPolygonF({QPointF(13.8, 3.2), QPointF(14.4, 8.4), QPointF(10, 6.6)}));
            painter.drawPolygon(
                QPolygonF({QPointF(2.2, 12.8), QPointF(1.6, 7.6), QPointF(6, 9.4)}));
            break;
        }
        case Picture::kChord: {
            // Three note heads stacked on one stem.
            painter.setBrush(ink);
            painter.setPen(Qt::NoPen);
            for (const double y : {12.8, 8.6, 4.4}) {
                painter.save();
                // Each head is drawn in a frame moved to its centre and tilted 20°, and restored
                // afterwards, so the next head starts from the plain grid again.
                painter.translate(6.5, y);
                painter.rotate(-20);
                painter.drawEllipse(QRectF(-2.8, -1.7, 5.6, 3.4));
                painter.restore();
            }
            // The stem goes back to the shared round-capped pen, because the heads left the pen
            // off.
            painter.setPen(pen);
            painter.drawLine(QPointF(9.2, 12.4), QPointF(9.2, 1));
            break;
        }
        case Picture::kClear: {
            // A cross: the held notes are let go.
            QPen thick(ink, 2.2, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(thick);
            painter.drawLine(QPointF(4, 4), QPointF(12, 12));
            painter.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        }
    }
}

class SwitchPictureEngine : public QIconEngine {
public:
    explicit SwitchPictureEngine(Picture picture) : picture_(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const Style& style = Style::Current();
        QColor ink = style.Foreground();
        // Disabled is tested first, so a disabled switch that is on still gets the disabled
        // colour.
        if (mode == QIcon::Disabled) {
            ink = style.DisabledText();
        } else if (state == QIcon::On) {
            ink = SchemeColour(style.Colours().foregroundPressed);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The translation comes before the scale, so grid point (16, 16) lands on the rectangle's
        // bottom-right. A rectangle that is not square stretches the picture.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        DrawPicture(*painter, picture_, ink);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap drawn(size);
        // Filled with transparency first, because a new QPixmap's contents are undefined and would
        // show around the strokes.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return drawn;
    }

    // Only the picture kind is copied, because the colours are read from the style at paint time.
    QIconEngine* clone() const override { return new SwitchPictureEngine(picture_); }

private:
    Picture picture_;
};

}  // namespace

// QIcon takes ownership of the engine and deletes it with the icon.
QIcon SwitchPictureIcon(KeyboardPanel::SwitchPicture picture) {
    return QIcon(new SwitchPictureEngine(picture));
}

}  // namespace tonarch
