// The style: colours, the background picture, the wait cursor, the screen clamp, the gallery's
// picture check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "gallery/Gallery.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "ui/Style.h"

namespace tonarch {
namespace {

TEST(StyleTest, SchemeColoursAreBlueGreenRed) {
    EXPECT_EQ(SchemeColour(0x2A1E12), QColor(0x12, 0x1E, 0x2A));
    EXPECT_EQ(SchemeColour(0x000000FF), QColor(255, 0, 0));
    // The byte above blue means nothing.
    EXPECT_EQ(SchemeColour(0xFF00FF00), QColor(0, 255, 0));
}

TEST(StyleTest, ClampToScreenMovesAndNeverResizes) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QRect given;
        QRect placed;
    };
    for (const Case& c : {
             Case{QRect(1024 - 150, 10, 200, 100), QRect(1024 - 200, 10, 200, 100)},
             Case{QRect(10, 700, 200, 100), QRect(10, 668, 200, 100)},
             Case{QRect(-30, -5, 200, 100), QRect(0, 0, 200, 100)},
             Case{QRect(100, 100, 200, 100), QRect(100, 100, 200, 100)},
             // Larger than the screen: right and bottom first, then left and top win.
             Case{QRect(50, 50, 2000, 900), QRect(0, 0, 2000, 900)},
         }) {
        EXPECT_EQ(ClampToScreen(c.given, screen), c.placed) << c.given.x() << "," << c.given.y();
    }
}

TEST(StyleTest, TheWaitCursorShowsOnTheFirstAndGoesWithTheLast) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        StackWaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            StackWaitCursor inner;
            EXPECT_EQ(StackWaitCursor::Depth(), 2);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    // One override was pushed and one taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(StackWaitCursor::Depth(), 0);
}

TEST(StyleTest, TheDrawnPictureFollowsThePixelRatioAndABadFileIsReported) {
    ScriptedUserMessages messages;
    SetUserMessages(&messages);
    GetConfigurations().SetText(ConfigOption::ConfigBackground, "/nonexistent/picture.bmp");
    {
        Style style(nullptr);
        EXPECT_FALSE(style.PictureFromFile());
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text,
                  "Cannot load bitmap from file /nonexistent/picture.bmp");
        EXPECT_EQ(style.PictureSize(), QSize(2048, 768));
        EXPECT_EQ(style.Picture(2.0).size(), QSize(4096, 1536));
        EXPECT_EQ(style.Picture(1.0).size(), QSize(2048, 768));
    }
    GetConfigurations().SetText(ConfigOption::ConfigBackground, "");
    SetUserMessages(nullptr);
}

TEST(StyleTest, APictureOfOneColourOrNoneIsAFault) {
    EXPECT_FALSE(PictureFault(QImage()).empty());
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    EXPECT_EQ(PictureFault(picture), "gave a picture of one colour");
    picture.setPixel(19, 9, qRgb(1, 2, 3));
    EXPECT_EQ(PictureFault(picture), "");
}

}  // namespace
}  // namespace tonarch
