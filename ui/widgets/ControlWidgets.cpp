/*
 * Qt widgets that paint the control models and pass user input to them. Button, swatch, slider,
 * value-picker and spin widgets draw everything themselves from their model's state, and turn
 * mouse, key and wheel events into model calls through KeyCode and Modifiers. Field, combo and
 * list widgets instead hold a Qt editor as their focus proxy, which keeps the view and model in
 * step both ways: the model's redraw hook refreshes the editor, and the editor's signals commit
 * the user's choice back into the model. The slider needs its model's layout recomputed on each
 * resize, because painting reads that layout.
 */
#include "ui/widgets/ControlWidgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/MenuPictureDrawing.h"
#include "ui/widgets/MenuPopup.h"

namespace tonarch {

namespace {

// The slider's own colours, 0x00BBGGRR.
constexpr std::uint32_t kTrackFill = 0x2A1E12;
constexpr std::uint32_t kTrackShadow = 0x46361E;
constexpr std::uint32_t kTrackLight = 0x7A6A5A;
constexpr std::uint32_t kTick = 0xE0E0E0;
// The thumb is drawn in kThumbFocused while ShowsFocus() is true, otherwise in kThumb.
constexpr std::uint32_t kThumbFocused = 0xC0C0C0;
constexpr std::uint32_t kThumb = 0x96928E;
constexpr std::uint32_t kThumbLight = 0xD9D8D7;
constexpr std::uint32_t kThumbShadow = 0x463222;

// Edit fields get the foreground colour on the background colour.
void SchemePalette(QWidget& widget) {
    // Used once, when each embedded Qt editor (line edit, combo box, list) is built.
    Style::Current().ApplyPalette(widget);
}

}  // namespace

// Only the keys the models react to get their own code; letters, Tab, Return and every other key
// all become kOther, so a model cannot tell them apart.
ControlKeyCode KeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Escape:
            return ControlKeyCode::kEscape;
        case Qt::Key_PageUp:
            return ControlKeyCode::kPageUp;
        case Qt::Key_PageDown:
            return ControlKeyCode::kPageDown;
        case Qt::Key_Left:
            return ControlKeyCode::kLeft;
        case Qt::Key_Right:
            return ControlKeyCode::kRight;
        case Qt::Key_Up:
            return ControlKeyCode::kUp;
        case Qt::Key_Down:
            return ControlKeyCode::kDown;
        case Qt::Key_Space:
            return ControlKeyCode::kSpace;
        case Qt::Key_Home:
            return ControlKeyCode::kHome;
        case Qt::Key_End:
            return ControlKeyCode::kEnd;
        case Qt::Key_F5:
            return ControlKeyCode::kF5;
        default:
            return ControlKeyCode::kOther;
    }
}

// Each flag is set when its Qt modifier bit is present; Meta and keypad bits are dropped.
KeyModifiers Modifiers(Qt::KeyboardModifiers modifiers) {
    return {.ctrl = (modifiers & Qt::ControlModifier) != 0,
            .shift = (modifiers & Qt::ShiftModifier) != 0,
            .alt = (modifiers & Qt::AltModifier) != 0};
}

// Buttons.

ButtonWidget::ButtonWidget(ButtonCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), button_(model) {
    // StrongFocus lets the button take the focus both by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
}

void ButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = button_.IsPressed();
    // With a picture, the face is drawn without text, and the picture and caption are placed here
    // so the caption sits to the right of the picture.
    if (!image_.isNull()) {
        DrawButtonFace(painter, *this, pressed, QString(), Qt::AlignCenter);
        const int shift = pressed ? 1 : 0;
        // Without a caption the picture stands alone in the middle of the face.
        const int left = Caption().isEmpty() ? (width() - 16) / 2 : 4;
        // Example: height 24 gives top (24 - 16) / 2 = 4; pressing moves the picture 1 pixel right
        // and down, like the face's text.
        const QRect picture(left + shift, (height() - 16) / 2 + shift, 16, 16);
        image_.paint(&painter, picture, Qt::AlignCenter, Usable() ? QIcon::Normal : QIcon::Disabled,
                     pressed ? QIcon::On : QIcon::Off);
        painter.setPen(TextColour());
        // The text starts at 25: the picture's left margin 4, its width 16 and a 5-pixel gap. The
        // right margin is 4.
        painter.drawText(rect().adjusted(4 + 21 + shift, shift, -4, 0),
                         static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine |
                             MnemonicDrawing(),
                         Caption());
        return;
    }
    DrawButtonFace(painter, *this, pressed, Caption(), Qt::AlignCenter);
    // The lamp is lit only for a SwitchCtrl model whose LampLit() is true; any other model shows
    // the dark lamp colour.
    if (lamp_) {
        const auto* toggle = dynamic_cast<const SwitchCtrl*>(&button_);
        const bool on = toggle != nullptr && toggle->LampLit();
        // A 6×6 square, 6 pixels from the left and centred vertically: height 24 gives y 9. It
        // moves by 1 pixel when pressed.
        const QRect lamp(6 + (pressed ? 1 : 0), height() / 2 - 3 + (pressed ? 1 : 0), 6, 6);
        painter.fillRect(lamp, on ? QColor(255, 196, 64) : QColor(70, 60, 50));
        // Set in the button as the slider's thumb is in its track.
        DrawFrame(painter, lamp.adjusted(-1, -1, 1, 1), SchemeColour(kThumbShadow),
                  SchemeColour(kThumbLight));
    }
}

void ButtonWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left button drives the model; other buttons go on to the base class handling.
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    button_.MousePress();
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mouseReleaseEvent(event);
        return;
    }
    // The model learns whether the release happened over the button; a release outside passes
    // false.
    button_.MouseRelease(rect().contains(event->position().toPoint()));
}

// Qt delivers the second press of a double click as a double-click event, so without this forward
// the button would miss that press.
void ButtonWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a press of its own.
    mousePressEvent(event);
}

void ButtonWidget::ActivateMnemonic() {
    FocusForMnemonic();
    button_.Click();
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
    // Auto-repeated key events never reach the model, so holding a key presses the button only
    // once.
    if (!event->isAutoRepeat() && button_.KeyPress(KeyCode(event->key()))) {
        return;
    }
    // Space that the model did not take, repeats included, is swallowed here rather than passed
    // on.
    if (event->key() == Qt::Key_Space) {
        return;  // held: nothing more
    }
    ControlWidget::keyPressEvent(event);
}

void ButtonWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() && button_.KeyRelease(KeyCode(event->key()))) {
        return;
    }
    ControlWidget::keyReleaseEvent(event);
}

void ButtonWidget::focusOutEvent(QFocusEvent* event) {
    // CaptureLost is called only while the model reports no capture, so a press held by the mouse
    // is kept when the focus leaves.
    if (!button_.HasCapture()) {
        button_.CaptureLost();
    }
    ControlWidget::focusOutEvent(event);
}

SwatchWidget::SwatchWidget(ColourSwatchCtrl& model, QWidget* parent)
    : ButtonWidget(model, parent), swatch_(model) {}

void SwatchWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = swatch_.IsPressed();
    // The swatch is a button face with no text and a colour well inset 5 pixels, which moves with
    // the face when pressed.
    DrawButtonFace(painter, *this, pressed, QString(), Qt::AlignCenter);
    QRect inside = rect().adjusted(5, 5, -5, -5);
    if (pressed) {
        inside.translate(1, 1);
    }
    painter.fillRect(inside, SchemeColour(swatch_.Colour()));
    // Shadow on the top-left and highlight on the bottom-right make the well look sunken.
    DrawFrame(painter, inside.adjusted(-1, -1, 1, 1),
              SchemeColour(Style::Current().Colours().shadow),
              SchemeColour(Style::Current().Colours().highlight));
}

// The slider.

TrackerWidget::TrackerWidget(TrackerCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), tracker_(model) {
    setFocusPolicy(Qt::StrongFocus);
}

QSize TrackerWidget::sizeHint() const {
    // Width is a fixed 200; the model picks the height for the widget's font.
    return {200, TrackerCtrl::PreferredHeight(measure_)};
}

void TrackerWidget::resizeEvent(QResizeEvent* event) {
    // This must run before painting and mouse handling, since GetLayout() and the model's hit
    // tests work from the geometry set here.
    tracker_.SetGeometry(width(), height(), measure_);
    ControlWidget::resizeEvent(event);
}

void TrackerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    const TrackerCtrl::Layout& layout = tracker_.GetLayout();
    painter.setPen(TextColour());
    // Horizontal: the label is on the left and the value on the right of one row; vertical: both
    // are centred.
    const int labelAlign = layout.horizontal ? Qt::AlignLeft : Qt::AlignHCenter;
    // The caption with its Alt letter underlined, as on every other drawn control.
    painter.drawText(
        ToQt(layout.label),
        labelAlign | static_cast<int>(Qt::AlignVCenter) | Qt::TextSingleLine | MnemonicDrawing(),
        Caption());
    // Without an Own() object, no value text or thumb is drawn, only the caption, track and ticks.
    if (tracker_.Own() != nullptr) {
        const int valueAlign = layout.horizontal ? Qt::AlignRight : Qt::AlignHCenter;
        painter.drawText(ToQt(layout.value), valueAlign | Qt::AlignVCenter | Qt::TextSingleLine,
                         Text(tracker_.ValueText(tracker_.Value())));
    }
    const QRect track = ToQt(layout.track);
    // A track with no area, as in a widget too small for it, gets no fill or frame; the check at
    // the thumb skips the thumb too.
    if (track.width() > 0 && track.height() > 0) {
        painter.fillRect(track, SchemeColour(kTrackFill));
        DrawFrame(painter, track.adjusted(-1, -1, 1, 1), SchemeColour(kTrackShadow),
                  SchemeColour(kTrackLight));
    }
    for (const int tick : layout.ticks) {
        // Horizontal ticks are 1-pixel-wide vertical lines at x = tick from tickFrom to tickTo;
        // vertical sliders swap the axes.
        const QRect line = layout.horizontal
                               ? QRect(tick, layout.tickFrom, 1, layout.tickTo - layout.tickFrom)
                               : QRect(layout.tickFrom, tick, layout.tickTo - layout.tickFrom, 1);
        painter.fillRect(line, SchemeColour(kTick));
    }
    if (tracker_.Own() != nullptr && track.width() > 0 && track.height() > 0) {
        const QRect thumb = ToQt(layout.thumb);
        painter.fillRect(thumb, SchemeColour(ShowsFocus() ? kThumbFocused : kThumb));
        // The thumb has light on the top-left and is raised, while the track's frame has shadow on
        // the top-left and is sunken.
        DrawFrame(painter, thumb, SchemeColour(kThumbLight), SchemeColour(kThumbShadow));
    }
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(-1, -1, 1, 1),
                       SchemeColour(Style::Current().Colours().focus));
    }
}

void TrackerWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    tracker_.MousePress(at.x(), at.y());
}

void TrackerWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Moves are sent with no button check; the model decides whether a drag is in progress.
    tracker_.MouseMove(at.x(), at.y());
}

void TrackerWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    tracker_.MouseRelease(at.x(), at.y());
}

void TrackerWidget::keyPressEvent(QKeyEvent* event) {
    // Keys the model does not take, such as Tab, go on to the base class.
    if (tracker_.KeyPress(KeyCode(event->key()), Modifiers(event->modifiers()))) {
        return;
    }
    ControlWidget::keyPressEvent(event);
}

void TrackerWidget::wheelEvent(QWheelEvent* event) {
    if (!Usable()) {
        // An ignored wheel event is passed on to the parent, so a disabled slider does not block
        // scrolling around it.
        event->ignore();
        return;
    }
    // A notch is 120; touch pads send less at a time.
    wheelRemainder_ += event->angleDelta().y();
    // Example: a touch pad sends 40 three times, giving 0, 0, then 1 notch with remainder 0. A
    // delta of -200 gives -1 notch (integer division truncates) and keeps -80.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0) {
        tracker_.Wheel(notches, Modifiers(event->modifiers()));
    }
    event->accept();
}

void TrackerWidget::focusOutEvent(QFocusEvent* event) {
    // Losing the focus ends any drag in the model.
    tracker_.CaptureLost();
    ControlWidget::focusOutEvent(event);
}

// The value picker.

MenuWidget::MenuWidget(MenuCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), menu_(model) {
    setFocusPolicy(Qt::StrongFocus);
}

void MenuWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // pressed_ only makes the face look sunken; the menu opens on release.
    pressed_ = true;
    update();
}

void MenuWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        ControlWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    update();
    // The menu opens only if the release is inside the widget and the widget is usable; in every
    // case the face comes back up first.
    if (rect().contains(event->position().toPoint()) && Usable()) {
        OpenMenu();
    }
}

void MenuWidget::keyPressEvent(QKeyEvent* event) {
    // Space or Down opens the menu; any other key goes to the base class.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Down) && Usable()) {
        OpenMenu();
        return;
    }
    ControlWidget::keyPressEvent(event);
}

QSize MenuWidget::sizeHint() const {
    return {160, fontMetrics().height() + 10};
}

void MenuWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = pressed_;
    const auto picture = menu_.ShownPicture();
    // The current value's picture stands before its name, as in the menu.
    const QString shown = Text(menu_.ShownText());
    // With a picture the face draws no text, and the code below draws the picture and then the
    // name after it.
    DrawButtonFace(painter, *this, pressed, picture ? QString() : shown,
                   Qt::AlignLeft | Qt::AlignVCenter);
    const int shift = pressed ? 1 : 0;
    if (picture) {
        const int top = (height() - kMenuPictureSize) / 2 + shift;
        painter.drawPixmap(4 + shift, top,
                           DrawMenuPicture(*picture, TextColour(), devicePixelRatioF()));
        painter.setPen(TextColour());
        // The text starts after the picture plus 8 pixels (a 4-pixel margin and a 4-pixel gap);
        // the 16-pixel right margin leaves room for the arrow.
        painter.drawText(rect().adjusted(kMenuPictureSize + 8 + shift, shift, -16, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    // The arrow that says a menu opens here.
    const int x = width() - 14 + shift;
    const int y = height() / 2 - 2 + shift;
    // Four rows 8, 6, 4 and 2 pixels wide, each indented one more pixel, make a downward triangle.
    // Example: width 160 puts the top row at x 146 to 153.
    for (int row = 0; row < 4; ++row) {
        painter.fillRect(QRect(x + row, y + row, 8 - 2 * row, 1), TextColour());
    }
}

void MenuWidget::OpenMenu() {
    const auto items = menu_.Items();
    // With no items nothing opens.
    if (items.empty()) {
        return;
    }
    if (!MenuCtrl::ReaderFriendly()) {
        // Drawn in the scheme, in columns, with the pictures.
        MenuPopup popup(items, this);
        // The popup opens at the widget's top-left corner and returns an index into items, or
        // nothing when cancelled.
        if (const auto chosen = popup.Exec(mapToGlobal(QPoint(0, 0)))) {
            menu_.Choose(items[*chosen]);
        }
        return;
    }
    // ReaderFriendly: the platform's plain items, which screen readers read.
    QMenu menu(this);
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu.addAction(Text(items[i].text));
        action->setCheckable(true);
        action->setChecked(items[i].checked);
        // Each action carries its index so the chosen action can be mapped back into items below.
        action->setData(static_cast<int>(i));
    }
    // items is not empty here, so there is a first action; making it active lets the keyboard
    // start on it.
    menu.setActiveAction(menu.actions().front());
    if (QAction* chosen = menu.exec(mapToGlobal(QPoint(0, 0)))) {
        menu_.Choose(items[static_cast<std::size_t>(chosen->data().toInt())]);
    }
}

// Labels and the progress bar.

LabelWidget::LabelWidget(LabelCtrl& model, QWidget* parent, int alignment)
    : ControlWidget(model, parent), label_(model), alignment_(alignment) {
    // A label takes no focus; its mnemonic passes the focus to the following control through
    // FocusForMnemonic.
    setFocusPolicy(Qt::NoFocus);
}

QSize LabelWidget::sizeHint() const {
    // The width measures the accessible name rather than the caption, plus 4 pixels.
    return {fontMetrics().horizontalAdvance(Text(label_.AccessibleName())) + 4,
            fontMetrics().height() + 2};
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    const ColourScheme& colours = Style::Current().Colours();
    QColor colour = TextColour();
    // Group labels use the scheme's group colour only while enabled; when disabled they fall back
    // to TextColour.
    if (label_.group && isEnabled()) {
        colour = SchemeColour(colours.group);
    }
    painter.setPen(colour);
    painter.drawText(
        rect(),
        alignment_ | static_cast<int>(Qt::AlignVCenter) | Qt::TextWordWrap | MnemonicDrawing(),
        Caption());
}

ProgressWidget::ProgressWidget(ProgressCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), progress_(model) {
    setFocusPolicy(Qt::NoFocus);
}

void ProgressWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    const ColourScheme& colours = Style::Current().Colours();
    // The model works out the filled blocks for the current size on each paint, inside a frame
    // with shadow on the top-left and the foreground colour on the bottom-right.
    DrawFrame(painter, rect(), SchemeColour(colours.shadow), SchemeColour(colours.foreground));
    for (const ControlRect& block : progress_.Blocks(width(), height())) {
        painter.fillRect(ToQt(block), SchemeColour(colours.foreground));
    }
}

// Fields.

FieldWidget::FieldWidget(EditCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), edit_(&model) {
    // Each constructor sets only one of edit_ and name_; the methods below test name_ to decide
    // which model to use.
    Build();
}

FieldWidget::FieldWidget(NameCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), name_(&model) {
    Build();
}

void FieldWidget::Build() {
    editor_ = new QLineEdit(this);
    editor_->setFrame(false);
    SchemePalette(*editor_);
    if (name_ != nullptr) {
        // Only a NameCtrl limits the length of what can be typed.
        editor_->setMaxLength(static_cast<int>(name_->MaxLength()));
    }
    // The focus proxy sends any focus given to this widget on to the line edit.
    setFocusProxy(editor_);
    setFocusPolicy(Qt::StrongFocus);
    Model().SetRedrawHook([this] {
        // While the user has uncommitted typing, a model redraw leaves the text as it is and only
        // repaints.
        if (!editor_->isModified()) {
            ShowModel();
        }
        update();
    });
    // editingFinished fires on Return and on focus loss, and the typed text is committed then.
    connect(editor_, &QLineEdit::editingFinished, this, [this] { CommitEditor(); });
    ShowModel();
}

FieldWidget::~FieldWidget() {
    // The line edit is deleted after this widget's own part is gone, and losing the focus then
    // would finish its editing into a widget that no longer exists.
    editor_->disconnect(this);
}

QSize FieldWidget::sizeHint() const {
    // Example: with 'W' 10 pixels wide, an edit field gives 10 × 8 / 2 + 24 = 64; a name field
    // with MaxLength 2 is raised to 4 and gives 44.
    const int characters = name_ != nullptr ? static_cast<int>(name_->MaxLength()) : 8;
    return {fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::max(characters, 4) / 2 + 24,
            fontMetrics().height() + 10};
}

void FieldWidget::ShowModel() {
    editor_->setText(Text(name_ != nullptr ? name_->Text() : edit_->Text()));
    editor_->setModified(false);
}

void FieldWidget::CommitEditor() {
    if (!editor_->isModified()) {
        return;
    }
    const std::string text = editor_->text().toStdString();
    // The modified flag is cleared before committing, so a redraw hook run by the commit reloads
    // the model's text instead of skipping it.
    editor_->setModified(false);
    if (name_ != nullptr) {
        name_->CommitText(text);
    } else {
        edit_->CommitText(text);
    }
    // Shows the text as the model kept it, which may differ from what was typed.
    ShowModel();
}

void FieldWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    const ColourScheme& colours = Style::Current().Colours();
    DrawFrame(painter, rect(), SchemeColour(colours.shadow), SchemeColour(colours.highlight));
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(-1, -1, 1, 1), SchemeColour(colours.focus));
    }
}

void FieldWidget::resizeEvent(QResizeEvent* event) {
    // The 3-pixel inset keeps the frame drawn by paintEvent visible around the line edit.
    editor_->setGeometry(rect().adjusted(3, 3, -3, -3));
    ControlWidget::resizeEvent(event);
}

ComboWidget::ComboWidget(ComboCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), combo_(model), box_(new QComboBox(this)) {
    SchemePalette(*box_);
    setFocusProxy(box_);
    setFocusPolicy(Qt::StrongFocus);
    model.SetRedrawHook([this] {
        // Unlike the field, the combo always reloads from the model, since a choice is committed
        // as soon as it is made.
        ShowModel();
        update();
    });
    // activated is emitted only for user choices, so setCurrentIndex in ShowModel does not send
    // the choice back to the model.
    connect(box_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { combo_.ChooseIndex(index); });
    ShowModel();
}

QSize ComboWidget::sizeHint() const {
    // The extra 4 pixels make room for the 2-pixel inset on each side set in resizeEvent.
    return box_->sizeHint() + QSize(4, 4);
}

void ComboWidget::ShowModel() {
    const auto entries = combo_.Entries();
    // Entries are rebuilt only when their count changes; otherwise only the current index is set.
    if (box_->count() != static_cast<int>(entries.size())) {
        box_->clear();
        for (const auto& [value, text] : entries) {
            box_->addItem(Text(text), value);
        }
    }
    box_->setCurrentIndex(combo_.CurrentIndex());
}

void ComboWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(-2, -2, 2, 2),
                       SchemeColour(Style::Current().Colours().focus));
    }
}

void ComboWidget::resizeEvent(QResizeEvent* event) {
    box_->setGeometry(rect().adjusted(2, 2, -2, -2));
    ControlWidget::resizeEvent(event);
}

ListWidget::ListWidget(ListBoxCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), model_(model), list_(new QListWidget(this)) {
    SchemePalette(*list_);
    list_->setFrameShape(QFrame::NoFrame);
    setFocusProxy(list_);
    setFocusPolicy(Qt::StrongFocus);
    model.SetRedrawHook([this] {
        ShowModel();
        update();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged also fires on changes made by code; row -1 (an empty list) and the
        // model's own row are not sent back.
        if (row >= 0 && row != model_.CurrentIndex()) {
            model_.ChooseIndex(row);
        }
    });
    ShowModel();
}

void ListWidget::ShowModel() {
    const auto entries = model_.Entries();
    if (list_->count() != static_cast<int>(entries.size())) {
        // Blocking signals stops clear() and addItem() from reporting row changes to the model
        // during the rebuild.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const auto& [value, text] : entries) {
            list_->addItem(Text(text));
        }
    }
    // Setting the row from the model must not come back as a user choice.
    const QSignalBlocker quiet(list_);
    list_->setCurrentRow(model_.CurrentIndex());
}

void ListWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    const ColourScheme& colours = Style::Current().Colours();
    DrawFrame(painter, rect(), SchemeColour(colours.shadow), SchemeColour(colours.highlight));
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(-1, -1, 1, 1), SchemeColour(colours.focus));
    }
}

void ListWidget::resizeEvent(QResizeEvent* event) {
    list_->setGeometry(rect().adjusted(3, 3, -3, -3));
    ControlWidget::resizeEvent(event);
}

QIcon KeyboardImage() {
    QIcon icon;
    // A 16×16 keyboard picture is drawn at 1×, 2× and 3× pixel ratios, so the icon has a sharp
    // pixmap on high-density screens.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        // The pixmap has 16 × ratio device pixels; setting its ratio keeps the drawing in 16-unit
        // logical coordinates.
        QPixmap picture(QSize(16, 16) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(30, 30, 30), 1));
        painter.setBrush(QColor(245, 245, 240));
        // The 0.5 offsets put the 1-pixel pen on pixel centres; the dividers fall at x 3.5, 6.5,
        // 9.5 and 12.5.
        painter.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
        for (int key = 1; key < 5; ++key) {
            painter.drawLine(QPointF(0.5 + 3 * key, 3.5), QPointF(0.5 + 3 * key, 13.5));
        }
        painter.setBrush(QColor(30, 30, 30));
        for (const int key : {1, 2, 4}) {
            painter.drawRect(QRectF(3 * key - 0.5, 3.5, 2, 6));
        }
        // Painting must finish before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

SpinWidget::SpinWidget(SpinButtonCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), spin_(model) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SpinWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    const ColourScheme& colours = Style::Current().Colours();
    // With an odd height the lower half gets the extra pixel: height 21 gives up 10 and down 11.
    const int half = height() / 2;
    const QRect up(0, 0, width(), half);
    const QRect down(0, half, width(), height() - half);
    // The direction 1 (up) or -1 (down) matches the values of pressed_.
    for (const auto& [part, direction] : {std::pair{up, 1}, std::pair{down, -1}}) {
        const bool pressed = pressed_ == direction;
        if (pressed) {
            painter.fillRect(part, SchemeColour(colours.backgroundPressed));
        }
        const QColor light = SchemeColour(colours.highlight);
        const QColor dark = SchemeColour(colours.shadow);
        // Swapping the light and dark edges makes the pressed half look sunken.
        DrawFrame(painter, part, pressed ? dark : light, pressed ? light : dark);
        const int cx = part.center().x() + (pressed ? 1 : 0);
        const int cy = part.center().y() + (pressed ? 1 : 0);
        for (int row = 0; row < 3; ++row) {
            // Three rows 1, 3 and 5 pixels wide: for up the point is at cy - 1 and the rows widen
            // downward; for down the point is at cy + 1 and the rows widen upward.
            const int y = direction > 0 ? cy - 1 + row : cy + 1 - row;
            painter.fillRect(QRect(cx - row, y, 2 * row + 1, 1), TextColour());
        }
    }
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(-1, -1, 1, 1), SchemeColour(colours.focus));
    }
}

void SpinWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // Any mouse button steps once per press: the upper half gives +1, the lower half -1.
    pressed_ = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    spin_.Step(pressed_);
}

void SpinWidget::mouseReleaseEvent(QMouseEvent*) {
    // Release only clears the pressed look; stepping happened on the press.
    pressed_ = 0;
    update();
}

void SpinWidget::keyPressEvent(QKeyEvent* event) {
    if (spin_.KeyPress(KeyCode(event->key()), Modifiers(event->modifiers()))) {
        return;
    }
    ControlWidget::keyPressEvent(event);
}

}  // namespace tonarch
