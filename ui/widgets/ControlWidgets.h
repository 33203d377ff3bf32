#pragma once

#include <QIcon>
#include <memory>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/widgets/ControlWidget.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace tonarch {

// Push buttons, switches and their lit variants: a click, Space, or a double click (two
// presses).
class ButtonWidget : public ControlWidget {
public:
    ButtonWidget(ButtonCtrl& model, QWidget* parent);
    // Lit switches show a lamp at the left that is bright while on.
    void SetLamp(bool lamp) { lamp_ = lamp; }
    // A 16 × 16 picture at the left, the text 21 pixels further right.
    void SetImage(const QIcon& image) {
        image_ = image;
        update();
    }

protected:
    void ActivateMnemonic() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    ButtonCtrl& button_;
    bool lamp_ = false;
    QIcon image_;
};

class SwatchWidget : public ButtonWidget {
public:
    SwatchWidget(ColourSwatchCtrl& model, QWidget* parent);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourSwatchCtrl& swatch_;
};

class TrackerWidget : public ControlWidget {
public:
    TrackerWidget(TrackerCtrl& model, QWidget* parent);
    QSize sizeHint() const override;
    TrackerCtrl& Tracker() const { return tracker_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TrackerCtrl& tracker_;
    FontMeasure measure_{*this};
    int wheelRemainder_ = 0;
};

// The value picker: a face with the current value's name; a click opens the menu.
class MenuWidget : public ControlWidget {
public:
    MenuWidget(MenuCtrl& model, QWidget* parent);
    QSize sizeHint() const override;
    // Opens the menu at the control's top-left corner.
    void OpenMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MenuCtrl& menu_;
    bool pressed_ = false;
};

class LabelWidget : public ControlWidget {
public:
    LabelWidget(LabelCtrl& model, QWidget* parent, int alignment = Qt::AlignLeft);
    QSize sizeHint() const override;
    // A label is never squeezed below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A label's letter leads to the control after it, as a label before a field does.
    void FocusForMnemonic() override { FocusNextControl(); }
    void paintEvent(QPaintEvent* event) override;

private:
    LabelCtrl& label_;
    int alignment_;
};

class ProgressWidget : public ControlWidget {
public:
    ProgressWidget(ProgressCtrl& model, QWidget* parent);
    QSize sizeHint() const override { return {160, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProgressCtrl& progress_;
};

// Text, number and name fields: a line edit on the scheme's colours; Enter or leaving the field
// commits.
class FieldWidget : public ControlWidget {
public:
    FieldWidget(EditCtrl& model, QWidget* parent);
    FieldWidget(NameCtrl& model, QWidget* parent);
    ~FieldWidget() override;
    QLineEdit* Editor() const { return editor_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    void ShowModel();
    void CommitEditor();

    EditCtrl* edit_ = nullptr;
    NameCtrl* name_ = nullptr;
    QLineEdit* editor_ = nullptr;
};

class ComboWidget : public ControlWidget {
public:
    ComboWidget(ComboCtrl& model, QWidget* parent);
    QComboBox* Box() const { return box_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowModel();

    ComboCtrl& combo_;
    QComboBox* box_;
};

class ListWidget : public ControlWidget {
public:
    ListWidget(ListBoxCtrl& model, QWidget* parent);
    QListWidget* List() const { return list_; }
    QSize sizeHint() const override { return {160, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowModel();

    ListBoxCtrl& model_;
    QListWidget* list_;
};

class SpinWidget : public ControlWidget {
public:
    SpinWidget(SpinButtonCtrl& model, QWidget* parent);
    QSize sizeHint() const override { return {18, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SpinButtonCtrl& spin_;
    int pressed_ = 0;  // 1 the upper arrow, -1 the lower
};

// A picture drawn for the screen's pixel ratio: a small keyboard, for picture buttons.
QIcon KeyboardImage();

// The key of a Qt key event as the models name it.
ControlKeyCode KeyCode(int qtKey);
KeyModifiers Modifiers(Qt::KeyboardModifiers modifiers);

}  // namespace tonarch
