#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "controls/keyboard/KeyBoardCtrl.h"
#include "controls/keyboard/ModuleTickOutput.h"
#include "platform/time/Ticker.h"
#include "ui/widgets/ControlWidget.h"

namespace tonarch {

// The keyboard picture, drawn here at any pixel ratio: six octaves and C to G, the markers of
// the sounding keys above them in inverted colours. The mouse plays through the control's
// engine; losing the grab, the focus or the visibility ends a note in normal mode.
class KeyboardWidget : public ControlWidget {
public:
    KeyboardWidget(KeyBoardCtrl& model, QWidget* parent);
    QSize sizeHint() const override { return {KeyBoardCtrl::kWidth, KeyBoardCtrl::kHeight}; }
    // Repaints the markers from any thread (the tick's).
    void PostMarkerRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    static QRectF Rect(const PictureRect& rect);

    KeyBoardCtrl& keyboard_;
    // The keys' places, which the engine's hit test plays by.
    KeyboardPicture picture_;
};

// The process's hotkeys: Ctrl+Shift+C, D, S, X and Z, seen before any window. Auto-repeated
// key-downs are not handled. The key events do not say which Shift key is held on every
// platform (X11 does not), so either Shift counts.
class KeyboardHotkeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Whether Shift is held now, for a keyboard being made.
bool ShiftHeldNow();

}  // namespace tonarch
