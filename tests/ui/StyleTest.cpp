// The style: colours, the contrast of texts on the picture, the background picture, the wait
// cursor, the screen clamp, the gallery's picture check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <memory>
#include <utility>
#include <vector>

#include "gallery/Gallery.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "ui/style/Style.h"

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

// The colour options of one scheme, set for a test and put back after it.
class SchemeOptions {
public:
    SchemeOptions(std::uint32_t background, std::uint32_t foreground, std::uint32_t disabled) {
        for (const auto& [option, value] :
             {std::pair{ConfigOption::ConfigBackgroundColour, background},
              std::pair{ConfigOption::ConfigForegroundColour, foreground},
              std::pair{ConfigOption::ConfigDisabledColour, disabled}}) {
            saved_.emplace_back(option, GetConfigurations().GetNumber(option));
            GetConfigurations().SetNumber(option, value);
        }
    }
    ~SchemeOptions() {
        for (const auto& [option, value] : saved_) {
            GetConfigurations().SetNumber(option, value);
        }
    }
    SchemeOptions(const SchemeOptions&) = delete;
    SchemeOptions& operator=(const SchemeOptions&) = delete;

private:
    std::vector<std::pair<ConfigOption, std::uint32_t>> saved_;
};

// The lightest and darkest luminance of a picture.
std::pair<double, double> LuminanceRange(const QImage& image) {
    double lightest = 0;
    double darkest = 1;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const double luminance = RelativeLuminance(image.pixelColor(x, y));
            lightest = std::max(lightest, luminance);
            darkest = std::min(darkest, luminance);
        }
    }
    return {lightest, darkest};
}

TEST(StyleTest, ContrastFollowsTheRelativeLuminanceOfTheColours) {
    struct Case {
        QColor one;
        QColor other;
        double contrast;
    };
    for (const Case& c : {Case{Qt::black, Qt::white, 21.0}, Case{Qt::white, Qt::black, 21.0},
                          Case{QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                          Case{QColor(0xC0, 0xC0, 0xC0), QColor(0x59, 0x61, 0x68), 3.46},
                          Case{QColor(0x40, 0x40, 0x40), QColor(0x40, 0x40, 0x40), 1.0}}) {
        EXPECT_NEAR(ContrastRatio(c.one, c.other), c.contrast, 0.01) << c.one.name().toStdString();
    }
}

// Every text reads on every part of the drawn picture, whatever scheme the user chose; the
// scheme's own colours are kept where they already read.
TEST(StyleTest, TextsReadOnEveryPartOfThePictureInEveryScheme) {
    struct Case {
        const char* name;
        std::uint32_t background;
        std::uint32_t foreground;
        std::uint32_t disabled;
    };
    for (const Case& c : {
             // Silver on slate, with a disabled grey darker than the slate.
             Case{"default", 0x686159, 0xC0C0C0, 0x404040},
             // Dark text on a pale panel: the picture grows lighter, not darker.
             Case{"light", 0xE8ECEE, 0x202020, 0xB0B0B0},
             // Already readable everywhere.
             Case{"strong", 0x000000, 0xFFFFFF, 0x9A9A9A},
             // A disabled colour equal to the background.
             Case{"blank disabled", 0x404040, 0xF0F0F0, 0x404040},
         }) {
        SCOPED_TRACE(c.name);
        SchemeOptions scheme(c.background, c.foreground, c.disabled);
        Style style(nullptr);
        const auto [lightest, darkest] = LuminanceRange(style.Picture(1.0).toImage());
        const bool lightText = RelativeLuminance(style.Foreground()) > lightest;
        const double nearest = lightText ? lightest : darkest;
        EXPECT_GE(ContrastRatio(RelativeLuminance(style.Foreground()), nearest), kTextContrast);
        EXPECT_GE(ContrastRatio(RelativeLuminance(style.DisabledText()), nearest),
                  kDisabledTextContrast);
        EXPECT_GE(ContrastRatio(RelativeLuminance(style.WarningText()), nearest), kTextContrast);
        // A warning still looks red.
        EXPECT_GT(style.WarningText().red(), style.WarningText().green() + 30);
        // A disabled caption still looks unlike a usable one.
        EXPECT_GE(ContrastRatio(style.DisabledText(), style.Foreground()), 1.3);
        // The palette of dialogs, fields and lists reads as well.
        const QPalette palette = style.SchemePalette();
        for (const QPalette::ColorRole back : {QPalette::Window, QPalette::Base}) {
            EXPECT_GE(ContrastRatio(palette.color(QPalette::Active, QPalette::WindowText),
                                    palette.color(QPalette::Active, back)),
                      kTextContrast);
            EXPECT_GE(ContrastRatio(palette.color(QPalette::Disabled, QPalette::Text),
                                    palette.color(QPalette::Disabled, back)),
                      kDisabledTextContrast);
        }
    }
}

TEST(StyleTest, ASchemeThatAlreadyReadsKeepsItsColours) {
    SchemeOptions scheme(0x000000, 0xFFFFFF, 0x9A9A9A);
    Style style(nullptr);
    EXPECT_EQ(style.Backdrop(), QColor(0, 0, 0));
    EXPECT_EQ(style.DisabledText(), QColor(0x9A, 0x9A, 0x9A));
}

TEST(StyleTest, EveryHeadingLooksTheSame) {
    QWidget host;
    std::unique_ptr<QLabel> first(SectionHeading(QStringLiteral("AMPLIFIER"), &host));
    std::unique_ptr<QLabel> second(SectionHeading(QStringLiteral("Setup Name"), &host));
    EXPECT_EQ(first->font(), second->font());
    EXPECT_TRUE(first->font().bold());
    EXPECT_EQ(first->palette().color(QPalette::WindowText),
              SchemeColour(Style::Current().Colours().group));
    EXPECT_EQ(first->accessibleName(), QStringLiteral("AMPLIFIER"));
}

}  // namespace
}  // namespace tonarch
