/*
 * Draws the small pictures shown beside menu values: DrawMenuPicture makes a transparent square
 * pixmap at the screen's pixel ratio and, by the picture's set, plots the glide or velocity curve
 * of the given index in the ink colour, leaving it empty for kNone.
 */
#include "ui/widgets/MenuPictureDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tonarch {

namespace {

// The curve's box inside the picture: a pixel of margin, the baseline and the arrival marked.
constexpr qreal kPictureMargin = 2.0;
// Both curves are sampled at this many evenly spaced points joined by straight segments.
constexpr int kGlideCurveSteps = 24;

void DrawGlideCurve(QPainter& painter, int index, const QColor& ink) {
    const qreal left = kPictureMargin;
    const qreal right = kMenuPictureSize - kPictureMargin;
    const qreal bottom = kMenuPictureSize - kPictureMargin;
    const qreal top = kPictureMargin;
    QColor faint = ink;
    faint.setAlphaF(0.45f);
    painter.setPen(QPen(faint, 1.0));
    // The old note's level and the new note's.
    painter.drawLine(QPointF(left, bottom + 0.5), QPointF(right, bottom + 0.5));
    painter.drawLine(QPointF(right - 0.5, top), QPointF(right - 0.5, bottom));
    // The glide starts fixed at the bottom left, at level 0, and only steps 1 to 24 sample
    // GlideCurveLevel at t = step / 24.
    QPainterPath path(QPointF(left, bottom));
    for (int step = 1; step <= kGlideCurveSteps; ++step) {
        const double t = static_cast<double>(step) / kGlideCurveSteps;
        const double level = GlideCurveLevel(index, t);
        // Level 0 maps to the bottom and 1 to the top; t = 0.5 with level 0.5 lands in the centre
        // of the box.
        path.lineTo(QPointF(left + (right - left) * t, bottom - (bottom - top) * level));
    }
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The played velocity runs left to right, the level the curve gives bottom to top; the faint
// diagonal is Linear, so that each curve shows how it differs.
void DrawVelocityCurve(QPainter& painter, int index, const QColor& ink) {
    const qreal left = kPictureMargin;
    const qreal right = kMenuPictureSize - kPictureMargin;
    const qreal bottom = kMenuPictureSize - kPictureMargin;
    const qreal top = kPictureMargin;
    QColor faint = ink;
    faint.setAlphaF(0.35f);
    painter.setPen(QPen(faint, 1.0));
    painter.drawLine(QPointF(left, bottom + 0.5), QPointF(right, bottom + 0.5));
    painter.drawLine(QPointF(left, bottom), QPointF(right, top));
    QPainterPath path;
    // Step 0 is sampled here too, so the velocity curve's start comes from VelocityCurveLevel
    // rather than being fixed at the bottom.
    for (int step = 0; step <= kGlideCurveSteps; ++step) {
        const double v = static_cast<double>(step) / kGlideCurveSteps;
        const QPointF point(left + (right - left) * v,
                            bottom - (bottom - top) * VelocityCurveLevel(index, v));
        if (step == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace

QPixmap DrawMenuPicture(const MenuPicture& picture, const QColor& ink, qreal pixelRatio) {
    // The pixmap is sized in device pixels, rounded up, while drawing uses logical units through
    // the ratio; a side of 15 at ratio 1.5 gives ceil(22.5) = 23.
    const int side = static_cast<int>(std::ceil(kMenuPictureSize * pixelRatio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(pixelRatio);
    // A new QPixmap's contents are undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (picture.set) {
        case MenuPictureSet::kGlideCurves:
            DrawGlideCurve(painter, picture.index, ink);
            break;
        case MenuPictureSet::kVelocityCurves:
            DrawVelocityCurve(painter, picture.index, ink);
            break;
        case MenuPictureSet::kNone:
            break;
    }
    return pixmap;
}

}  // namespace tonarch
