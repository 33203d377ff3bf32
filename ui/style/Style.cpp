/*
 * Turns the colour scheme into the colours and background picture every window uses, and installs
 * them on the application. The constructor and ReloadStyle run the same steps in order: read the
 * scheme (from the resources or the options), derive the backdrop, warning and disabled colours,
 * load or reset the picture, then push a palette and the margin style to the application. The
 * palette, PaintBackground and the drawn picture all read backdrop_, so DeriveColours must run
 * before any of them. Two file-wide counters are shared: currentStyle, for Style::Current, and
 * waitDepth, for nesting StackWaitCursor.
 */
#include "ui/style/Style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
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

// The Style made last; a Style clears it on destruction only if it is still the current one.
Style* currentStyle = nullptr;
// The number of live StackWaitCursor objects; only the first and the last of them touch the
// override cursor.
int waitDepth = 0;

// The drawn picture's size in device-independent pixels.
constexpr int kPictureWidth = 2048;
constexpr int kPictureHeight = 768;
// The message passed to ShowMessage when the configured background file cannot be loaded.
constexpr int kCannotLoadBitmapText = 312;

// How far the backdrop stands beyond what the text strictly needs: the picture's gradient,
// lines and waves all lie beyond the backdrop, and screens differ.
constexpr double kContrastMargin = 1.06;

// Moves colour towards target by the fraction t.
QColor Mix(const QColor& colour, const QColor& target, double t) {
    // Linear step per channel, rounded: from 200 to 0 at t = 0.25 gives 150. The result is opaque
    // whatever colour's alpha was.
    const auto channel = [t](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return QColor(channel(colour.red(), target.red()), channel(colour.green(), target.green()),
                  channel(colour.blue(), target.blue()));
}

// The first colour on the way from colour to target that reaches contrast against against;
// target itself when none does.
QColor MixUntilContrast(const QColor& colour, const QColor& target, const QColor& against,
                        double contrast) {
    // 65 tries: step 0 is colour itself, so a colour that already reads is returned unchanged, and
    // step 64 is target exactly.
    constexpr int kSteps = 64;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor mixed = Mix(colour, target, static_cast<double>(step) / kSteps);
        if (ContrastRatio(mixed, against) >= contrast) {
            return mixed;
        }
    }
    // Reached only when even target falls short; the caller gets the furthest colour there is.
    return target;
}

// Away from the text: darker under light text, lighter under dark text, by factor (as
// QColor::darker takes it).
QColor Away(const QColor& colour, bool lightText, int factor) {
    // darker(112) divides the value by 1.12. On the light side the same factor becomes a mix
    // towards white: 135 goes 1 − 100/135 ≈ 0.26 of the way, and 100 leaves the colour as it is.
    if (lightText) {
        return colour.darker(factor);
    }
    return Mix(colour, Qt::white, 1.0 - 100.0 / factor);
}

// The built-in picture: a soft gradient from the backdrop with faint lines like a brushed
// panel and a few waves, drawn at the screen's pixel ratio so that it stays sharp. Every
// part of it lies at the backdrop or beyond it, away from the text, so that no part of it
// takes contrast from the text standing on it.
QPixmap DrawPicture(const QColor& backdrop, bool lightText, qreal ratio) {
    // The pixmap holds device pixels, but with its ratio set, all painting below is in
    // device-independent pixels.
    QPixmap picture(QSize(kPictureWidth, kPictureHeight) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Top to bottom: the backdrop itself, then steadily further from the text, so the top edge
    // matches windows filled plainly with the backdrop.
    QLinearGradient gradient(0, 0, 0, kPictureHeight);
    gradient.setColorAt(0, backdrop);
    gradient.setColorAt(0.45, Away(backdrop, lightText, 112));
    gradient.setColorAt(1, Away(backdrop, lightText, 135));
    painter.fillRect(QRect(0, 0, kPictureWidth, kPictureHeight), gradient);
    QColor line = Away(backdrop, lightText, 118);
    line.setAlpha(70);
    painter.setPen(QPen(line, 1));
    // A one-pixel line every 6 pixels from y = 3, 128 in all; the half-pixel offset centres each
    // on a pixel row at ratio 1.
    for (int y = 3; y < kPictureHeight; y += 6) {
        painter.drawLine(QPointF(0, y + 0.5), QPointF(kPictureWidth, y + 0.5));
    }
    QColor wave = Away(backdrop, lightText, 130);
    wave.setAlpha(60);
    painter.setPen(QPen(wave, 2));
    // Five waves with baselines from 0.55 to 0.83 of the height, 40 pixels high, each with a
    // longer period and a shifted phase, drawn as straight segments every 16 pixels.
    for (int k = 0; k < 5; ++k) {
        QPainterPath path;
        const double baseline = kPictureHeight * (0.55 + 0.07 * k);
        path.moveTo(0, baseline);
        for (int x = 0; x <= kPictureWidth; x += 16) {
            path.lineTo(x, baseline + 40 * std::sin(x / (180.0 + 30 * k) + k));
        }
        painter.drawPath(path);
    }
    return picture;
}

// The platform's look with one margin for every window Tonarch draws: 8 pixels from its
// edges to its controls (dialogs that set no margins of their own take it).
class WindowMargins : public QProxyStyle {
public:
    // Only the four layout margins change; every other metric comes from the platform's style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_LayoutLeftMargin:
            case PM_LayoutTopMargin:
            case PM_LayoutRightMargin:
            case PM_LayoutBottomMargin:
                return kWindowMargin;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    static constexpr int kWindowMargin = 8;
};

}  // namespace

// The low byte is red: 0x000080FF gives red 255, green 128, blue 0.
QColor SchemeColour(std::uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

// Each sRGB channel is made linear, then weighted by how bright it looks; white gives 1 and black
// 0.
double RelativeLuminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Either order gives the same ratio; 1 against 0 gives 1.05 / 0.05 = 21.
double ContrastRatio(double luminance, double otherLuminance) {
    const double lighter = std::max(luminance, otherLuminance);
    const double darker = std::min(luminance, otherLuminance);
    return (lighter + 0.05) / (darker + 0.05);
}

double ContrastRatio(const QColor& colour, const QColor& other) {
    return ContrastRatio(RelativeLuminance(colour), RelativeLuminance(other));
}

// DeriveColours needs colours_, and ApplyToApplication's palette needs the derived colours, so the
// order of these steps matters.
Style::Style(GlobalResources* resources) : resources_(resources) {
    colours_ =
        resources_ != nullptr ? resources_->Colours() : ReadColourScheme(GetConfigurations());
    DeriveColours();
    LoadPicture();
    currentStyle = this;
    ApplyToApplication();
}

Style::~Style() {
    if (currentStyle == this) {
        currentStyle = nullptr;
    }
}

// The fallback is made once, from the options' colours; its own constructor already makes it
// current and applies it to the application. A Style constructed later still takes over.
Style& Style::Current() {
    if (currentStyle == nullptr) {
        static Style fallback(nullptr);
        currentStyle = &fallback;
    }
    return *currentStyle;
}

// All picture state is reset first, so an empty option or a failed load leaves the drawn picture
// in use, and drawn_ being null makes the next Picture call draw it with the new colours.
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
    // The user is told, and the drawn picture stays.
    ShowMessage(nullptr, kMessageBoxOk, false, kCannotLoadBitmapText, path);
}

// A file's picture is returned at its own ratio whatever ratio is asked; the drawn one is cached
// and redrawn only after a reload or when the ratio changes.
const QPixmap& Style::Picture(qreal ratio) const {
    if (fromFile_) {
        return file_;
    }
    if (drawn_.isNull() || !qFuzzyCompare(drawn_.devicePixelRatio(), ratio)) {
        const bool lightText = RelativeLuminance(Foreground()) >= RelativeLuminance(Background());
        drawn_ = DrawPicture(backdrop_, lightText, ratio);
    }
    return drawn_;
}

// Equal luminances count as light text. The backdrop leaves the background towards black under
// light text, towards white under dark, until it stands 4.5 × 1.06 = 4.77 from the foreground.
void Style::DeriveColours() {
    const QColor foreground = Foreground();
    const bool lightText = RelativeLuminance(foreground) >= RelativeLuminance(Background());
    backdrop_ = MixUntilContrast(Background(), lightText ? QColor(Qt::black) : QColor(Qt::white),
                                 foreground, kTextContrast * kContrastMargin);
    // Red, made paler (on a dark backdrop) or deeper (on a light one) until it reads, so that
    // it stays red; only a backdrop where no red reads takes it towards the foreground.
    const QColor red = lightText ? QColor(0xFF, 0x60, 0x50) : QColor(0xA0, 0x00, 0x00);
    const QColor redTarget = lightText ? QColor(0xFF, 0xC8, 0xBE) : QColor(0x50, 0x00, 0x00);
    warningText_ = MixUntilContrast(red, redTarget, backdrop_, kTextContrast * kContrastMargin);
    // A second pass runs only when even the red target falls short; it starts from that red and
    // moves towards the foreground.
    if (ContrastRatio(warningText_, backdrop_) < kTextContrast * kContrastMargin) {
        warningText_ =
            MixUntilContrast(warningText_, foreground, backdrop_, kTextContrast * kContrastMargin);
    }
    // The disabled colour needs only 3.0 × 1.06 = 3.18 against the backdrop.
    disabledText_ = MixUntilContrast(SchemeColour(colours_.disabled), foreground, backdrop_,
                                     kDisabledTextContrast * kContrastMargin);
}

QPalette Style::SchemePalette() const {
    QPalette palette;
    const QColor foreground = Foreground();
    // Edit fields and tooltips sit one step further from the text than the backdrop, using the
    // same rule as the picture.
    const QColor base =
        Away(backdrop_, RelativeLuminance(foreground) >= RelativeLuminance(backdrop_), 115);
    // Active and inactive windows get the same colours, so a window does not change colour when it
    // loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, backdrop_);
        palette.setColor(group, QPalette::WindowText, foreground);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, backdrop_);
        palette.setColor(group, QPalette::Text, foreground);
        palette.setColor(group, QPalette::Button, backdrop_);
        palette.setColor(group, QPalette::ButtonText, foreground);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, foreground);
        palette.setColor(group, QPalette::PlaceholderText, disabledText_);
        palette.setColor(group, QPalette::BrightText, SchemeColour(colours_.foregroundPressed));
        palette.setColor(group, QPalette::Highlight, SchemeColour(colours_.backgroundPressed));
        palette.setColor(group, QPalette::HighlightedText,
                         SchemeColour(colours_.foregroundPressed));
        palette.setColor(group, QPalette::Light, SchemeColour(colours_.highlight));
        palette.setColor(group, QPalette::Midlight, SchemeColour(colours_.highlight));
        palette.setColor(group, QPalette::Mid, backdrop_);
        palette.setColor(group, QPalette::Dark, SchemeColour(colours_.shadow));
        palette.setColor(group, QPalette::Shadow, SchemeColour(colours_.shadow));
        palette.setColor(group, QPalette::Link, SchemeColour(colours_.focus));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, backdrop_);
    palette.setColor(QPalette::Disabled, QPalette::Base, backdrop_);
    palette.setColor(QPalette::Disabled, QPalette::Button, backdrop_);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText_);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, backdrop_);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText_);
    palette.setColor(QPalette::Disabled, QPalette::Light, SchemeColour(colours_.highlight));
    palette.setColor(QPalette::Disabled, QPalette::Dark, SchemeColour(colours_.shadow));
    palette.setColor(QPalette::Disabled, QPalette::Shadow, SchemeColour(colours_.shadow));
    return palette;
}

// Does nothing without a QApplication. The proxy style is installed once, so reloads do not stack
// proxies; the palette is set again each time.
void Style::ApplyToApplication() const {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (dynamic_cast<const WindowMargins*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new WindowMargins);
    }
    QApplication::setPalette(SchemePalette());
}

void Style::ApplyPalette(QWidget& widget) const {
    widget.setPalette(SchemePalette());
}

// The widget's offset in its window picks the matching part of the picture, in the picture's
// device pixels, so neighbouring widgets join seamlessly. The backdrop fill shows wherever the
// picture does not reach.
void Style::PaintBackground(QPainter& painter, const QWidget& widget) const {
    painter.fillRect(widget.rect(), backdrop_);
    const QPoint offset = widget.mapTo(widget.window(), QPoint(0, 0));
    const QPixmap& picture = Picture(widget.devicePixelRatioF());
    const qreal ratio = picture.devicePixelRatio();
    const QRectF source(offset.x() * ratio, offset.y() * ratio, widget.width() * ratio,
                        widget.height() * ratio);
    painter.drawPixmap(QRectF(0, 0, widget.width(), widget.height()), picture, source);
}

// The resources reload before their colours are read; then the constructor's steps follow, and
// every top-level window and all its descendants are asked to repaint.
void Style::ReloadStyle() {
    if (resources_ != nullptr) {
        resources_->ReloadStyle();
        colours_ = resources_->Colours();
    } else {
        colours_ = ReadColourScheme(GetConfigurations());
    }
    DeriveColours();
    LoadPicture();
    ApplyToApplication();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            child->update();
        }
    }
}

QFont HeadingFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    // 85% of the base font's point size: a 10-point caption gives an 8.5-point heading.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QLabel* SectionHeading(const QString& text, QWidget* host) {
    auto* label = new QLabel(text, host);
    label->setFont(HeadingFont(label->font()));
    QPalette palette = label->palette();
    // The group colour is read from the current Style when the label is made.
    palette.setColor(QPalette::WindowText, SchemeColour(Style::Current().Colours().group));
    label->setPalette(palette);
    label->setAccessibleName(text);
    return label;
}

// Right and bottom go first, so a rectangle larger than the screen ends with its left and top on
// the screen's. A 2000-wide rectangle at x 100 on a screen 0 to 1919 moves right to 1919, then
// left to 0, leaving it over the right edge.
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
    // The screen under the centre decides; off every screen it falls back to the primary, and with
    // no screen at all the rectangle comes back unchanged.
    const QScreen* screen = QGuiApplication::screenAt(rectangle.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? ClampToScreen(rectangle, screen->availableGeometry()) : rectangle;
}

// Nested operations share one override cursor: only the outermost sets it and only its end
// restores it.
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
