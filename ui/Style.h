#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <string>

#include "resources/ColourScheme.h"

class QPainter;
class QWidget;

namespace tonarch {

class GlobalResources;

// A colour of ours (0x00BBGGRR) as Qt's.
QColor SchemeColour(std::uint32_t bbggrr);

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

    GlobalResources* resources_;
    ColourScheme colours_;
    QPixmap file_;
    bool fromFile_ = false;
    QSize pictureSize_;
    mutable QPixmap drawn_;
};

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
