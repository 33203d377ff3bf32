/*
 * Draws the keyboard picture and passes mouse, focus and context-menu input to the keyboard
 * control's engine. Also holds the application filter that turns a few keys into hotkeys, and the
 * query for whether Shift is held. Painting uses the engine's picture geometry, taken once in the
 * constructor, and marks sounding keys by XOR. The engine's markers hook and PostMarkerRepaint
 * both lead to update, the second one queued. Every loss of the mouse (focus out, hide, ungrab)
 * tells the engine CaptureLost.
 */
#include "ui/keyboard/KeyboardWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "ui/style/Style.h"

namespace tonarch {

namespace {

// Shift and Control map to the engine's own codes, and the five letter keys pass through as their
// Qt key values. 0 means the key is not a hotkey and the event is left alone.
int KeyCode(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Shift:
            return KeyboardEngine::kKeyShift;
        case Qt::Key_Control:
            return KeyboardEngine::kKeyCtrl;
        case Qt::Key_C:
        case Qt::Key_D:
        case Qt::Key_S:
        case Qt::Key_X:
        case Qt::Key_Z:
            return event.key();
        default:
            return 0;
    }
}

}  // namespace

KeyboardWidget::KeyboardWidget(KeyBoardCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), keyboard_(model), picture_(KeyboardEngine::Picture()) {
    setFixedSize(KeyBoardCtrl::kWidth, KeyBoardCtrl::kHeight);
    // The strip takes focus only from a click, never from Tab.
    setFocusPolicy(Qt::ClickFocus);
    keyboard_.Engine().SetMarkersHook([this] { update(); });
    UpdateAccessibility();
}

void KeyboardWidget::PostMarkerRepaint() {
    // The QPointer makes the queued call do nothing if the widget was deleted before it runs.
    QPointer<KeyboardWidget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->update();
            }
        },
        Qt::QueuedConnection);
}

// PictureRect holds edges while QRectF wants a width and height: left 10 and right 30 give a width
// of 20.
QRectF KeyboardWidget::Rect(const PictureRect& rect) {
    return {static_cast<qreal>(rect.left), static_cast<qreal>(rect.top),
            static_cast<qreal>(rect.right - rect.left), static_cast<qreal>(rect.bottom - rect.top)};
}

void KeyboardWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    const QRectF keys = Rect(picture_.keys);
    painter.fillRect(keys, Qt::white);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    // A line between each white key and the one before it.
    for (std::size_t white = 1; white < picture_.whiteKeys.size(); ++white) {
        const PictureRect& key = picture_.whiteKeys[white];
        painter.drawLine(QPointF(key.left, key.top), QPointF(key.left, key.bottom));
    }
    for (const PictureRect& key : picture_.blackKeys) {
        painter.fillRect(Rect(key), Qt::black);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the 1-pixel frame lies inside the keys area.
    painter.drawRect(keys.adjusted(0, 0, -1, -1));
    // Markers in inverted colours, from the keys now sounding.
    const int base = keyboard_.Engine().BaseOctave();
    // XOR with white inverts each pixel under a marker, so it turns black on a white key and white
    // on a black one. The mode is reset afterwards so the focus frame draws normally.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const int key : keyboard_.Engine().SoundingKeys()) {
        const PictureRect marker = KeyboardEngine::MarkerOf(key, base);
        // A marker lying wholly left of 0 or at or past the width is skipped; one that is only
        // partly visible is drawn and clipped.
        if (marker.right <= 0 || marker.left >= width()) {
            continue;
        }
        painter.fillRect(
            QRect(marker.left, marker.top, marker.right - marker.left, marker.bottom - marker.top),
            Qt::white);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect(), Style::Current().Foreground());
    }
}

void KeyboardWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Only the left button plays; the right one reaches contextMenuEvent.
        return;
    }
    const QPoint at = event->position().toPoint();
    keyboard_.Engine().MouseDown(at.x(), at.y());
}

void KeyboardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The window does not ask for double clicks: the second click is a press like the first.
    mousePressEvent(event);
}

void KeyboardWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        keyboard_.Engine().MouseUp();
    }
}

void KeyboardWidget::mouseMoveEvent(QMouseEvent* event) {
    // buttons() gives the buttons held during the move, so dragging plays only while the left
    // button is down.
    if ((event->buttons() & Qt::LeftButton) != 0) {
        const QPoint at = event->position().toPoint();
        keyboard_.Engine().MouseMove(at.x(), at.y());
    }
}

void KeyboardWidget::focusOutEvent(QFocusEvent* event) {
    keyboard_.Engine().CaptureLost();
    ControlWidget::focusOutEvent(event);
}

void KeyboardWidget::hideEvent(QHideEvent* event) {
    keyboard_.Engine().CaptureLost();
    ControlWidget::hideEvent(event);
}

bool KeyboardWidget::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse) {
        // The grab ended without a release reaching the widget, so the engine lets go of the key,
        // as on focus loss.
        keyboard_.Engine().CaptureLost();
    }
    return ControlWidget::event(event);
}

void KeyboardWidget::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Each item's id is stored on its action and handed back to OnContextCommand; closing the menu
    // without a choice sends nothing.
    for (const ContextMenuItem& item : keyboard_.KeyboardMenu()) {
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setData(item.id);
    }
    if (QAction* chosen = menu.exec(event->globalPos())) {
        keyboard_.OnContextCommand(chosen->data().toInt());
    }
}

bool KeyboardHotkeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    // The application sees a key event once for each object it passes through: the platform
    // window gets it first, before any widget could take it.
    if (!watched->isWindowType()) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const int code = KeyCode(key);
    if (code == 0) {
        return QObject::eventFilter(watched, event);
    }
    // Whether the event is consumed is the engine's answer.
    return KeyboardEngine::HotkeyEvent(code, event->type() == QEvent::KeyPress, key.isAutoRepeat());
}

bool ShiftHeldNow() {
    // Asks the current state instead of an event's modifiers, so it works outside any event, such
    // as when the keyboard control is built.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

}  // namespace tonarch
