#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "controls/ContextMenu.h"
#include "controls/ControlBase.h"
#include "controls/ControlInput.h"

class QPainter;

namespace tonarch {

// Text sizes in a widget's font, for the models' layouts.
class FontMeasure : public TextMeasure {
public:
    explicit FontMeasure(const QWidget& widget) : widget_(widget) {}
    int TextWidth(std::string_view text) const override;
    int LineHeight() const override;

private:
    const QWidget& widget_;
};

// What every drawn control widget shares: its model (the control's logic), tooltips from the
// model, the context menu, accessible name and description, the enabled state and the
// background picture under it. Sizes are device-independent pixels; everything is drawn with
// the painter at the screen's pixel ratio.
class ControlWidget : public QWidget {
public:
    ControlWidget(ControlBase& model, QWidget* parent);

    ControlBase& Model() const { return model_; }
    // The window text; "&" marks the mnemonic.
    void SetCaption(const QString& caption);
    QString Caption() const { return QString::fromStdString(model_.Caption()); }
    // The context menu resource (169 for controls).
    void SetContextMenu(int menu) { menu_ = menu; }
    // Draws the focus frame whether or not the widget has the focus (the sampler's pictures).
    void SetShowFocus(bool show) {
        showFocus_ = show;
        update();
    }
    bool ShowsFocus() const { return showFocus_ || hasFocus(); }
    // Enabled for editing: the widget and the owner.
    bool Usable() const { return isEnabled() && model_.CanEdit(); }
    // Sets the accessible name and description again (caption and tooltip).
    void UpdateAccessibility();
    // How to draw the caption's Alt letter: underlined, unless the window's menu bar has the
    // letter, so that no underline promises what Alt does not do.
    int MnemonicDrawing() const {
        return letterToMenu_ ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
    }

    QSize sizeHint() const override;
    // Foreground, or disabled when the widget or its owner is.
    QColor TextColour() const;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void PaintBackground(QPainter& painter) const;
    // Alt and the caption's underlined letter: the focus comes here (a label sends it on to
    // the control after it); a button also clicks.
    virtual void FocusForMnemonic();
    virtual void ActivateMnemonic() { FocusForMnemonic(); }
    // The first control after this one that takes the focus by Tab.
    void FocusNextControl();

private:
    // Takes Alt and the caption's mnemonic letter for this window, unless the window's menu bar
    // uses the letter: a menu keeps its own key.
    void GrabMnemonic();

    ControlBase& model_;
    int menu_ = kControlContextMenu;
    bool showFocus_ = false;
    int mnemonicId_ = 0;
    bool letterToMenu_ = false;
};

// The look of button faces: picture or pressed fill, the 1-pixel 3-D frame, the text shifted
// while pressed, the dotted focus frame.
void DrawFrame(QPainter& painter, const QRect& rect, const QColor& topLeft,
               const QColor& bottomRight);
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour);
void DrawButtonFace(QPainter& painter, const ControlWidget& widget, bool pressed,
                    const QString& text, int alignment);

}  // namespace tonarch
