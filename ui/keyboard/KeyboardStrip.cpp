#include "ui/keyboard/KeyboardStrip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/ControlWidgets.h"
#include "ui/configurekeyboard/ConfigureKeyboardWindow.h"
#include "ui/keyboard/KeyboardWidget.h"

namespace tonarch {

namespace {
constexpr int kLatchTooltip = 20421;
constexpr int kRepeatTooltip = 20422;
constexpr int kChordTooltip = 20423;
constexpr int kClearTooltip = 20424;
constexpr int kRangeTooltip = 20412;
}  // namespace

KeyboardParts::KeyboardParts(ControlListener& owner, Proteus& proteus)
    : tickOutput(std::make_unique<ModuleTickOutput>(
          proteus,
          [this] {
              // The tick's thread: the repaint is queued for the window's thread.
              if (QWidget* target = picture.load()) {
                  QMetaObject::invokeMethod(target, "update", Qt::QueuedConnection);
              }
          })),
      keyboard(std::make_unique<KeyBoardCtrl>(owner, ticker, *tickOutput, ShiftHeldNow())),
      panel(owner, keyboard->Engine()) {}

KeyboardStrip::KeyboardStrip(ControlListener& owner, Proteus& proteus, QWidget* parent)
    : KeyboardParts(owner, proteus), ControlHost(panel, parent) {
    keyboard->Register(KeyBoardCtrl::kTooltip);
    picture_ = new KeyboardWidget(*keyboard, this);
    picture = picture_;
    keyboard->SetConfigureDialog([this, &owner](const KeyboardSettings& current) {
        return RunConfigureKeyboard(owner, picture_, current);
    });
    owner.RegisterControl(*keyboard);

    const auto addSwitch = [this](Parameter& record, const char* caption, int tooltip) {
        auto* view = Add<ButtonWidget, SwitchCtrl>([&](SwitchCtrl& model) {
            model.BindOne(nullptr, 0, record);
            model.Register(tooltip);
        });
        view->SetCaption(QString::fromLatin1(caption));
        view->setFixedSize(26, 22);
        return view;
    };
    auto* latch = addSwitch(panel.Latch(), "L", kLatchTooltip);
    auto* repeat = addSwitch(panel.Repeat(), "R", kRepeatTooltip);
    auto* chord = addSwitch(panel.Chord(), "C", kChordTooltip);
    auto* clear = Add<ButtonWidget, ButtonCtrl>([&](ButtonCtrl& model) {
        model.BindOne(nullptr, 0, panel.Clear());
        model.Register(kClearTooltip);
    });
    clear->SetCaption(QStringLiteral("X"));
    clear->setFixedSize(26, 22);
    lowLabel_ = AddLabel(QString::fromStdString(panel.LowLabel()));
    auto* range = Add<SpinWidget, SpinButtonCtrl>([&](SpinButtonCtrl& model) {
        model.BindOne(nullptr, 0, panel.RangeRecord());
        model.Register(kRangeTooltip);
    });
    highLabel_ = AddLabel(QString::fromStdString(panel.HighLabel()));
    panel.SetLabelsHook([this] {
        lowLabel_->SetCaption(QString::fromStdString(panel.LowLabel()));
        highLabel_->SetCaption(QString::fromStdString(panel.HighLabel()));
    });

    auto* switches = new QHBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(latch), static_cast<QWidget*>(repeat),
                            static_cast<QWidget*>(chord), static_cast<QWidget*>(clear)}) {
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
    panel.RestoreAtStart();
    panel.SetRange(KeyboardPanel::kStartRange);
    keyboard->Refresh();
}

KeyboardStrip::~KeyboardStrip() {
    keyboard->Stop();
    picture = nullptr;
    keyboard->Listener().UnregisterControl(*keyboard);
}

}  // namespace tonarch
