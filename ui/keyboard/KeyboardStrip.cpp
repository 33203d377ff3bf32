/*
 * Builds the keyboard strip in two stages. KeyboardParts, a base constructed first, makes the tick
 * output, the keyboard control and the switch presenter. The strip then adds the picture and one
 * widget for each keyboard row of the main panel's table, binding each to the presenter's
 * parameter for that row's record. The tick thread reaches the picture only through the atomic
 * picture pointer, which the constructor sets and the destructor clears. Label changes in the
 * presenter come back through a hook that recaptions the range's two end labels.
 */
#include "ui/keyboard/KeyboardStrip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/configurekeyboard/ConfigureKeyboardWindow.h"
#include "ui/keyboard/KeyboardWidget.h"
#include "ui/keyboard/SwitchPictures.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {

namespace {

QString RowCaption(const PanelControlRow& row) {
    // Built from the caption's data and size, not from a terminating zero.
    return QString::fromUtf8(row.caption.data(), static_cast<qsizetype>(row.caption.size()));
}

}  // namespace

// The order of the members matters. ticker and picture come before tickOutput, which keyboard
// takes by reference. panel takes the keyboard's engine, so it comes last.
KeyboardParts::KeyboardParts(ControlListener& owner, Proteus& proteus)
    : tickOutput(std::make_unique<ModuleTickOutput>(
          proteus,
          [this] {
              // The tick's thread: the repaint is queued for the window's thread.
              if (QWidget* target = picture.load()) {
                  // Invoked by name and queued, so update runs on the widget's own thread rather
                  // than on the tick's.
                  QMetaObject::invokeMethod(target, "update", Qt::QueuedConnection);
              }
          })),
      keyboard(std::make_unique<KeyBoardCtrl>(owner, ticker, *tickOutput, ShiftHeldNow())),
      panel(owner, keyboard->Engine()) {}

KeyboardStrip::KeyboardStrip(ControlListener& owner, Proteus& proteus, QWidget* parent)
    : KeyboardParts(owner, proteus), ControlHost(panel, parent) {
    keyboard->Register(KeyBoardCtrl::kTooltip);
    picture_ = new KeyboardWidget(*keyboard, this);
    // Set only once the widget exists; before that the tick's callback finds null and skips the
    // repaint.
    picture = picture_;
    keyboard->SetConfigureDialog([this, &owner](const KeyboardSettings& current) {
        return RunConfigureKeyboard(owner, picture_, current);
    });
    owner.RegisterControl(*keyboard);

    // The switches, the clear button and the range as the main panel's table lists them, each
    // on the presenter's record of its number.
    std::vector<QWidget*> buttons;
    // Stays 0 when the table has no range row.
    int rangeTooltip = 0;
    // Rows of any other kind make no widget.
    for (const PanelControlRow& row : PanelControlTable()) {
        ButtonWidget* button = nullptr;
        if (row.kind == PanelClass::kKeyboardSwitch) {
            button = Add<ButtonWidget, SwitchCtrl>([&](SwitchCtrl& model) {
                model.BindOne(nullptr, 0, *panel.OwnParameter(row.record));
                model.Register(row.tooltip);
            });
        } else if (row.kind == PanelClass::kKeyboardButton) {
            button = Add<ButtonWidget, ButtonCtrl>([&](ButtonCtrl& model) {
                model.BindOne(nullptr, 0, *panel.OwnParameter(row.record));
                model.Register(row.tooltip);
            });
        } else if (row.kind == PanelClass::kKeyboardRange) {
            rangeTooltip = row.tooltip;
        }
        if (button != nullptr) {
            // A picture in place of the letter, named for screen readers; the tooltip says
            // what it does.
            if (const auto face = KeyboardPanel::FaceOf(row.record)) {
                button->Model().SetAccessibleName(std::string(face->name));
                button->SetImage(SwitchPictureIcon(face->picture));
                button->SetCaption(QString());
            } else {
                button->SetCaption(RowCaption(row));
            }
            button->setFixedSize(28, 24);
            buttons.push_back(button);
        }
    }
    // The low and high labels sit on either side of the range spin in the row below.
    lowLabel_ = AddLabel(QString::fromStdString(panel.LowLabel()));
    auto* range = Add<SpinWidget, SpinButtonCtrl>([&](SpinButtonCtrl& model) {
        model.BindOne(nullptr, 0, panel.RangeRecord());
        model.Register(rangeTooltip);
    });
    highLabel_ = AddLabel(QString::fromStdString(panel.HighLabel()));
    // The hook reads the presenter's current end names each time the range changes them.
    panel.SetLabelsHook([this] {
        lowLabel_->SetCaption(QString::fromStdString(panel.LowLabel()));
        highLabel_->SetCaption(QString::fromStdString(panel.HighLabel()));
    });

    auto* switches = new QHBoxLayout;
    for (QWidget* widget : buttons) {
        switches->addWidget(widget);
    }
    switches->addSpacing(16);
    switches->addWidget(lowLabel_);
    switches->addWidget(range);
    switches->addWidget(highLabel_);
    switches->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(picture_);
    layout->addLayout(switches);
    layout->addStretch();
    // The saved settings are restored first, then the range is set to its start value, and only
    // then is the keyboard refreshed.
    panel.RestoreAtStart();
    panel.SetRange(KeyboardPanel::kStartRange);
    keyboard->Refresh();
}

KeyboardStrip::~KeyboardStrip() {
    // The keyboard stops before the pointer is cleared, and afterwards the tick's callback finds
    // null and queues no repaint for this widget.
    keyboard->Stop();
    picture = nullptr;
    keyboard->Listener().UnregisterControl(*keyboard);
}

}  // namespace tonarch
