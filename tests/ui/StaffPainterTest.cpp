// The staff painted at the scales 1 and 2: its one-pixel lines fall on whole device pixels (sharp,
// not smeared over two rows), the notes are drawn in the ink given, and the selected step's frame
// is dark blue.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "controls/graphs/StaffLayout.h"
#include "ui/staff/StaffPainter.h"

namespace tonarch {
namespace {

constexpr int kWidth = 562;
constexpr int kHeight = 120;

// Middle C as an eighth note, the first step selected.
StaffDisplayList MiddleC() {
    ArpPattern pattern;
    pattern.steps[0] = {0, 100, 7, 0};
    pattern.loopPoint = 1;
    return LayOutStaff(pattern, 0);
}

QImage Painted(int scale, const QColor& ink) {
    QImage image(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::red);
    QPainter painter(&image);
    PaintStaff(painter, QRectF(0, 0, kWidth, kHeight), MiddleC(), ink);
    return image;
}

QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(StaffPainterTest, LinesAreSharpAtBothScales) {
    constexpr QRgb kWhite = 0xFFFFFF;
    constexpr QRgb kStaffGrey = 0xC0C0C0;
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage image = Painted(scale, Qt::black);
        const int x = 300 * scale;
        // The treble staff's top line at y 30 and the bass staff's bottom one at y 90.
        for (const int line : {30, 90}) {
            for (int row = 0; row < scale; ++row) {
                EXPECT_EQ(At(image, x, line * scale + row), kStaffGrey) << line;
            }
            EXPECT_EQ(At(image, x, line * scale - 1), kWhite) << line;
            EXPECT_EQ(At(image, x, line * scale + scale), kWhite) << line;
        }
        // No line in the gap between the staves: middle C's line is not drawn.
        EXPECT_EQ(At(image, x, 60 * scale), kWhite);
    }
}

TEST(StaffPainterTest, NotesTakeTheInkAndTheSelectionIsFramedInDarkBlue) {
    // The notehead's middle: the cell's left at canvas x 75, the head 20 of the design's 30
    // units into the 160-unit cell, on middle C's y 60.
    const int headX = static_cast<int>((75 + 20 * 160.0 / 30) * kWidth / 3000);
    const QColor disabled(0x40, 0x40, 0x40);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(At(Painted(scale, Qt::black), headX * scale, 60 * scale), 0x000000u);
        const QImage dimmed = Painted(scale, disabled);
        EXPECT_EQ(At(dimmed, headX * scale, 60 * scale), disabled.rgb() & 0xFFFFFF);
        // The frame's left edge at canvas x 75, down the whole height.
        const int frameX = static_cast<int>(75.0 * kWidth / 3000 * scale);
        EXPECT_EQ(At(dimmed, frameX, 100 * scale), 0x000080u);
        EXPECT_EQ(At(dimmed, frameX, 10 * scale), 0x000080u);
    }
}

}  // namespace
}  // namespace tonarch
