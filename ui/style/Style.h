#pragma once

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <string>

#include "resources/ColourScheme.h"

class QFont;
class QLabel;
class QPainter;
class QWidget;

namespace tonarch {

class GlobalResources;

// A colour of ours (0x00BBGGRR) as Qt's.
QColor SchemeColour(std::uint32_t bbggrr);

// The relative luminance of a colour (0 black, 1 white), as screens show sRGB.
double RelativeLuminance(const QColor& colour);
// How far two luminances stand apart for reading, from 1 (same) to 21 (black on white).
double ContrastRatio(double luminance, double otherLuminance);
double ContrastRatio(const QColor& colour, const QColor& other);

// What a text must reach against whatever lies behind it to read at a glance: captions and
// values, and the captions of controls that cannot be used now (they must still read as words).
constexpr double kTextContrast = 4.5;
constexpr double kDisabledTextContrast = 3.0;

// How every window and control of the program looks: the colour scheme and the background
// picture (the file of the option ConfigBackground, else one drawn here). One per process,
// made after the resources; user-interface thread only.
class Style {
public:
    explicit Style(GlobalResources* resources);
    ~Style();
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    // The one in use; a default one (the options' colours, the drawn picture) when none was made.
    static Style& Current();

    const ColourScheme& Colours() const { return colours_; }
    QColor Background() const { return SchemeColour(colours_.background); }
    QColor Foreground() const { return SchemeColour(colours_.foreground); }
    // The colour the drawn picture never passes towards the text: the background colour,
    // darkened (under light text) or lightened (under dark text) just as far as the text needs
    // to read well on it. Windows without the picture fill with it.
    QColor Backdrop() const { return backdrop_; }
    // The captions of controls that cannot be used now: the scheme's disabled colour, moved
    // towards the foreground as far as it needs to still read on the backdrop.
    QColor DisabledText() const { return disabledText_; }
    // A warning's text: red, moved towards the foreground as far as it needs to read.
    QColor WarningText() const { return warningText_; }

    // Gives a widget (and the children that do not set their own) the scheme's colours, so that
    // edit fields, lists, tables and dialogs read as the rest of the program.
    void ApplyPalette(QWidget& widget) const;
    QPalette SchemePalette() const;

    // Fills widget with the background colour and lays the picture over it as it lies under the
    // widget in its window, so that controls show the picture behind them.
    void PaintBackground(QPainter& painter, const QWidget& widget) const;
    // The picture at the painter's device pixel ratio, for a window that lays it at an offset.
    const QPixmap& Picture(qreal devicePixelRatio) const;
    QSize PictureSize() const { return pictureSize_; }
    // Whether the picture came from the user's file.
    bool PictureFromFile() const { return fromFile_; }

    // Reads the colours and the picture again and redraws every window (after the options).
    void ReloadStyle();

private:
    void LoadPicture();
    void DeriveColours();
    // Every window the program draws, dialogs and message boxes included, takes the scheme.
    void ApplyToApplication() const;

    GlobalResources* resources_;
    ColourScheme colours_;
    QColor backdrop_;
    QColor disabledText_;
    QColor warningText_;
    QPixmap file_;
    bool fromFile_ = false;
    QSize pictureSize_;
    mutable QPixmap drawn_;
};

// The one look of a section's heading in every window: the caption in bold, a little smaller
// than the controls' texts, in the scheme's group colour (the colour that marks groups).
QFont HeadingFont(const QFont& base);
QLabel* SectionHeading(const QString& text, QWidget* host);

// Moves a rectangle (never resizes it) so that it lies on the screen: first its right and
// bottom edges onto the screen, then its left and top.
QRect ClampToScreen(const QRect& rectangle, const QRect& screen);
QRect ClampToScreen(const QRect& rectangle);

// A long operation of the user interface: the wait cursor shows while one or more exist.
class StackWaitCursor {
public:
    StackWaitCursor();
    ~StackWaitCursor();
    StackWaitCursor(const StackWaitCursor&) = delete;
    StackWaitCursor& operator=(const StackWaitCursor&) = delete;
    static int Depth();
};

}  // namespace tonarch
