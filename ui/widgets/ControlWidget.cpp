/*
 * Draws and drives one control model. The widget hands the model a redraw hook, passes its enabled
 * state to the model, and shows the model's tooltip and context menu. It also claims a window
 * shortcut for its caption's mnemonic letter. The grab happens on each show, and on a caption
 * change while visible, so it is made in the window the widget is in; a letter used by a menu-bar
 * menu is left to that menu. Free drawing helpers give button faces a raised or sunken frame, a
 * dotted focus frame and text cut off at the right with "...".
 */
#include "ui/widgets/ControlWidget.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcutEvent>
#include <QToolTip>

#include "controls/Tooltips.h"
#include "ui/style/Style.h"

namespace tonarch {

// Measures with the widget's current font, so a change of font changes the measure.
int FontMeasure::TextWidth(std::string_view text) const {
    return widget_.fontMetrics().horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int FontMeasure::LineHeight() const {
    return widget_.fontMetrics().height();
}

ControlWidget::ControlWidget(ControlBase& model, QWidget* parent) : QWidget(parent), model_(model) {
    // The model repaints the widget through this hook; ControlHost clears it before deleting the
    // widget.
    model_.SetRedrawHook([this] { update(); });
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ControlWidget::SetCaption(const QString& caption) {
    model_.SetCaption(caption.toStdString());
    if (isVisible()) {
        GrabMnemonic();  // else when shown, in the window it is shown in
    }
    // The accessible name and the layout's size hint follow the new caption.
    UpdateAccessibility();
    updateGeometry();
    update();
}

void ControlWidget::UpdateAccessibility() {
    setAccessibleName(QString::fromStdString(model_.AccessibleName()));
    setAccessibleDescription(QString::fromStdString(model_.GetTooltipText()));
}

// Example: a name 100 pixels wide gives 116, and one of 50 gives the minimum of 80. The height is
// the font's line height plus 10.
QSize ControlWidget::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QString text = QString::fromStdString(model_.AccessibleName());
    return {std::max(80, metrics.horizontalAdvance(text) + 16), metrics.height() + 10};
}

void ControlWidget::GrabMnemonic() {
    // A previous grab is released first, so a changed caption never leaves its old letter claimed.
    if (mnemonicId_ != 0) {
        releaseShortcut(mnemonicId_);
        mnemonicId_ = 0;
    }
    letterToMenu_ = false;
    const QKeySequence mnemonic = QKeySequence::mnemonic(Caption());
    if (mnemonic.isEmpty()) {
        return;
    }
    // A menu of the window's menu bar with the same letter keeps it. The widget then grabs
    // nothing, records letterToMenu_ and repaints its caption.
    if (const auto* menuBar = window()->findChild<QMenuBar*>()) {
        for (const QAction* menu : menuBar->actions()) {
            if (QKeySequence::mnemonic(menu->text()) == mnemonic) {
                letterToMenu_ = true;
                update();
                return;
            }
        }
    }
    mnemonicId_ = grabShortcut(mnemonic, Qt::WindowShortcut);
}

void ControlWidget::FocusForMnemonic() {
    // Only a widget that takes focus by Tab takes the focus for its letter.
    if (focusPolicy() & Qt::TabFocus) {
        setFocus(Qt::ShortcutFocusReason);
    }
}

void ControlWidget::FocusNextControl() {
    // Follows the focus chain to the next visible, enabled, tab-focusable widget of the same
    // window. Reaching itself again ends the search with the focus unchanged.
    for (QWidget* next = nextInFocusChain(); next != nullptr && next != this;
         next = next->nextInFocusChain()) {
        if (next->window() == window() && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

bool ControlWidget::event(QEvent* event) {
    // Show is where the widget knows the window it is in, so the shortcut is grabbed there.
    if (event->type() == QEvent::Show) {
        GrabMnemonic();
    }
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->shortcutId() == mnemonicId_) {
            // Two controls of one window with the same letter: each press moves the focus on,
            // none is clicked.
            if (!Usable()) {
                // A control that cannot be used swallows its letter without acting.
                return true;
            }
            if (shortcut->isAmbiguous()) {
                FocusForMnemonic();
            } else {
                ActivateMnemonic();
            }
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Resolves the control's own tooltip against the widget's width. When there is none, any
        // shown tip is hidden and the event ignored.
        const auto shown = ResolveTooltip(&model_, 0, 0, width());
        if (!shown) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Plain text: "&" and "<" are shown as written, and a long text wraps at the width.
        QString text = QString::fromStdString(shown->text).toHtmlEscaped();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        text.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
        const int natural = fontMetrics().horizontalAdvance(QString::fromStdString(shown->text));
        // Example: a text measuring 500 pixels with a maxWidth of 300 goes into a table 300 wide
        // and wraps. One measuring 200 keeps its own lines unwrapped.
        if (natural > shown->maxWidth) {
            text = QStringLiteral("<table width=%1><tr><td>%2</td></tr></table>")
                       .arg(shown->maxWidth)
                       .arg(text);
        } else {
            text = QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text);
        }
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void ControlWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The model builds the items from menu_; with no items, no menu opens.
    const std::vector<ContextMenuItem> items = model_.ContextMenu(menu_);
    if (items.empty()) {
        return;
    }
    QMenu menu(this);
    for (const ContextMenuItem& item : items) {
        // An id of 0 marks a separator.
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setData(item.id);
        // Only a checked item is made checkable, so unchecked items show no mark.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
    // exec returns null when the menu is dismissed, and then no command is sent.
    if (QAction* chosen = menu.exec(event->globalPos())) {
        model_.OnContextCommand(chosen->data().toInt());
    }
}

void ControlWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // The model is told of each enable or disable, and the widget is redrawn.
        model_.SetEnabled(isEnabled());
        update();
    }
    QWidget::changeEvent(event);
}

void ControlWidget::focusInEvent(QFocusEvent* event) {
    // Repainted on focus in and out, so a focus mark can appear or go.
    update();
    QWidget::focusInEvent(event);
}

void ControlWidget::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void ControlWidget::PaintBackground(QPainter& painter) const {
    Style::Current().PaintBackground(painter, *this);
}

// Disabled text is used when the widget is disabled or the model cannot be edited.
QColor ControlWidget::TextColour() const {
    return isEnabled() && model_.CanEdit() ? Style::Current().Foreground()
                                           : Style::Current().DisabledText();
}

// Example: for a rectangle at (0,0), 10 by 6, the strips are row 0, column 0, row 5 and column 9,
// since QRect's bottom and right are inclusive.
void DrawFrame(QPainter& painter, const QRect& rect, const QColor& topLeft,
               const QColor& bottomRight) {
    // Filled one-pixel strips: sharp at any whole pixel ratio, unlike lines between pixels.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour) {
    // Inset two pixels inside the face's frame and drawn as a dotted pattern on all four sides.
    QBrush dither(colour, Qt::Dense4Pattern);
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    painter.fillRect(QRect(inner.left(), inner.top(), inner.width(), 1), dither);
    painter.fillRect(QRect(inner.left(), inner.bottom(), inner.width(), 1), dither);
    painter.fillRect(QRect(inner.left(), inner.top(), 1, inner.height()), dither);
    painter.fillRect(QRect(inner.right(), inner.top(), 1, inner.height()), dither);
}

void DrawButtonFace(QPainter& painter, const ControlWidget& widget, bool pressed,
                    const QString& text, int alignment) {
    const ColourScheme& colours = Style::Current().Colours();
    const QRect rect = widget.rect();
    if (pressed) {
        painter.fillRect(rect, SchemeColour(colours.backgroundPressed));
    } else {
        Style::Current().PaintBackground(painter, widget);
    }
    const QColor highlight = SchemeColour(colours.highlight);
    const QColor shadow = SchemeColour(colours.shadow);
    // Pressed swaps the two colours so the frame reads sunken instead of raised; the text below
    // also moves one pixel right and down.
    DrawFrame(painter, rect, pressed ? shadow : highlight, pressed ? highlight : shadow);
    QColor textColour = SchemeColour(pressed ? colours.foregroundPressed : colours.foreground);
    if (!widget.isEnabled() || !widget.Model().CanEdit()) {
        textColour = Style::Current().DisabledText();
    }
    painter.setPen(textColour);
    QRect textRect = rect.adjusted(4, 2, -4, -2);
    if (pressed) {
        textRect.translate(1, 1);
    }
    // A text longer than the face keeps its beginning and ends in "...", rather than losing
    // both ends to a centred clip ("nstrument: Bas:Pick Bas 209 (Audity").
    const int mnemonic = widget.MnemonicDrawing();
    // The same mnemonic flag goes to the measure and to the drawing, so the shortened text fits
    // what is drawn.
    const QString shown =
        painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width(), mnemonic);
    painter.drawText(textRect, alignment | Qt::TextSingleLine | mnemonic, shown);
    if (widget.ShowsFocus()) {
        DrawFocusFrame(painter, rect, SchemeColour(colours.focus));
    }
}

}  // namespace tonarch
