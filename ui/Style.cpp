/*
 * Keeps the program's look in one Style object that registers itself as the current one. Its
 * colours come from the resources, or from the options when it is given none. Its background
 * picture is the configured file, or, when there is no file or it fails to load, a gradient drawn
 * here and cached at the last pixel ratio asked for. PaintBackground cuts out the part of the
 * picture that lies under a widget, so that nested widgets carry on their window's picture.
 * ReloadStyle reads colours and picture again and repaints every widget. The file also clamps
 * rectangles to screens and keeps a counted wait cursor.
 */
#include "ui/Style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/UserMessages.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/ShowMessage.h"

namespace tonarch {

namespace {

// The most recently constructed Style; a destructor clears it only while it still points at that
// object.
Style* currentStyle = nullptr;
// Counts the live StackWaitCursor objects: the override cursor is set on the step from 0 to 1 and
// restored on the step from 1 to 0.
int waitDepth = 0;

// The drawn picture's size in device-independent pixels.
constexpr int kPictureWidth = 2048;
constexpr int kPictureHeight = 768;
constexpr int kCannotLoadBitmapText = 312;

// The built-in picture: a soft gradient of the background colour with faint lines like a
// brushed panel, drawn at the screen's pixel ratio so that it stays sharp.
QPixmap DrawPicture(const QColor& base, qreal ratio) {
    // The pixmap is sized in device pixels (4096×1536 at ratio 2), while setDevicePixelRatio keeps
    // the painting coordinates at 2048×768.
    QPixmap picture(QSize(kPictureWidth, kPictureHeight) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, kPictureHeight);
    gradient.setColorAt(0, base.lighter(118));
    gradient.setColorAt(0.45, base);
    gradient.setColorAt(1, base.darker(135));
    painter.fillRect(QRect(0, 0, kPictureWidth, kPictureHeight), gradient);
    // A glow centred at (409.6, 76.8) with a radius of 768, fading from alpha 60 to fully
    // transparent.
    QRadialGradient glow(QPointF(kPictureWidth * 0.2, kPictureHeight * 0.1), kPictureHeight);
    QColor light = base.lighter(150);
    light.setAlpha(60);
    glow.setColorAt(0, light);
    light.setAlpha(0);
    glow.setColorAt(1, light);
    painter.fillRect(QRect(0, 0, kPictureWidth, kPictureHeight), glow);
    QColor line = base.darker(112);
    line.setAlpha(70);
    painter.setPen(QPen(line, 1));
    // One line every 6 pixels from y = 3; the half-pixel offset centres the 1-pixel pen on a pixel
    // row so that antialiasing does not smear it over two rows.
    for (int y = 3; y < kPictureHeight; y += 6) {
        painter.drawLine(QPointF(0, y + 0.5), QPointF(kPictureWidth, y + 0.5));
    }
    QColor wave = base.lighter(125);
    wave.setAlpha(45);
    painter.setPen(QPen(wave, 2));
    for (int k = 0; k < 5; ++k) {
        QPainterPath path;
        // Baselines at 0.55, 0.62 … 0.83 of the height (422.4 for k = 0, 637.44 for k = 4); the
        // amplitude is 40, and each later wave is longer and shifted in phase by k.
        const double baseline = kPictureHeight * (0.55 + 0.07 * k);
        path.moveTo(0, baseline);
        for (int x = 0; x <= kPictureWidth; x += 16) {
            path.lineTo(x, baseline + 40 * std::sin(x / (180.0 + 30 * k) + k));
        }
        painter.drawPath(path);
    }
    return picture;
}

}  // namespace

// The low byte is red, then green, then blue; the top byte is ignored. For example, 0x00336699
// gives red 0x99, green 0x66, blue 0x33.
QColor SchemeColour(std::uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

Style::Style(GlobalResources* resources) : resources_(resources) {
    colours_ =
        resources_ != nullptr ? resources_->Colours() : ReadColourScheme(GetConfigurations());
    LoadPicture();
    currentStyle = this;
}

Style::~Style() {
    if (currentStyle == this) {
        currentStyle = nullptr;
    }
}

// Without a registered Style, a static one with no resources is built once; it takes its colours
// from the options and lives until exit.
Style& Style::Current() {
    if (currentStyle == nullptr) {
        static Style fallback(nullptr);
        currentStyle = &fallback;
    }
    return *currentStyle;
}

// State is reset first, so an empty or failing path leaves the drawn picture at its default size,
// and the cleared cache makes the next Picture call redraw it in the current colours.
void Style::LoadPicture() {
    fromFile_ = false;
    file_ = QPixmap();
    drawn_ = QPixmap();
    pictureSize_ = QSize(kPictureWidth, kPictureHeight);
    const std::string path = GetConfigurations().GetText(ConfigOption::ConfigBackground);
    if (path.empty()) {
        return;
    }
    QPixmap loaded;
    if (loaded.load(QString::fromStdString(path)) && !loaded.isNull()) {
        file_ = loaded;
        fromFile_ = true;
        pictureSize_ = loaded.size();
        return;
    }
    ShowMessage(nullptr, kMessageBoxOk, false, kCannotLoadBitmapText, path);
}

// A file picture is returned as loaded, whatever ratio is asked for. The drawn one is redrawn when
// the ratio changes, as when a window moves to a screen with ratio 2; drawn_ is mutable so that
// this const method can cache it.
const QPixmap& Style::Picture(qreal ratio) const {
    if (fromFile_) {
        return file_;
    }
    if (drawn_.isNull() || !qFuzzyCompare(drawn_.devicePixelRatio(), ratio)) {
        drawn_ = DrawPicture(Background(), ratio);
    }
    return drawn_;
}

void Style::PaintBackground(QPainter& painter, const QWidget& widget) const {
    painter.fillRect(widget.rect(), Background());
    // The source is read in the picture's own device pixels. A widget at (100, 40) in its window,
    // sized 200×30, at ratio 2 reads (200, 80, 400, 60).
    const QPoint offset = widget.mapTo(widget.window(), QPoint(0, 0));
    const QPixmap& picture = Picture(widget.devicePixelRatioF());
    const qreal ratio = picture.devicePixelRatio();
    const QRectF source(offset.x() * ratio, offset.y() * ratio, widget.width() * ratio,
                        widget.height() * ratio);
    painter.drawPixmap(QRectF(0, 0, widget.width(), widget.height()), picture, source);
}

// The resources reload before their colours are read; findChildren is recursive, so every
// descendant of each top-level window is repainted.
void Style::ReloadStyle() {
    if (resources_ != nullptr) {
        resources_->ReloadStyle();
        colours_ = resources_->Colours();
    } else {
        colours_ = ReadColourScheme(GetConfigurations());
    }
    LoadPicture();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            child->update();
        }
    }
}

// Right and bottom go first, so a rectangle larger than the screen ends at the screen's top-left.
// With a screen 1920 wide and x = 1800, width 300, the right edge 2099 moves to 1919, leaving the
// left edge at 1620.
QRect ClampToScreen(const QRect& rectangle, const QRect& screen) {
    QRect moved = rectangle;
    if (moved.right() > screen.right()) {
        moved.moveRight(screen.right());
    }
    if (moved.bottom() > screen.bottom()) {
        moved.moveBottom(screen.bottom());
    }
    if (moved.left() < screen.left()) {
        moved.moveLeft(screen.left());
    }
    if (moved.top() < screen.top()) {
        moved.moveTop(screen.top());
    }
    return moved;
}

QRect ClampToScreen(const QRect& rectangle) {
    // The screen under the centre, else the primary one; with no screen at all, the rectangle
    // comes back unchanged.
    const QScreen* screen = QGuiApplication::screenAt(rectangle.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? ClampToScreen(rectangle, screen->availableGeometry()) : rectangle;
}

StackWaitCursor::StackWaitCursor() {
    if (++waitDepth == 1) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

StackWaitCursor::~StackWaitCursor() {
    if (--waitDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

int StackWaitCursor::Depth() {
    return waitDepth;
}

}  // namespace tonarch
