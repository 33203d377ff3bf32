/*
 * Builds the keyboard configuration dialog over a ConfigureKeyboardPresenter. A ControlHost holds
 * a two-column grid: two switches in row 0, four chord-note trackers in rows 1 to 4, the speed
 * tracker in row 5 and the row of chord buttons in row 6. OK and Cancel sit outside the host. Each
 * control is made through host->Add with a lambda that binds its model to one of the presenter's
 * Parameters. RunConfigureKeyboard builds the presenter from the current settings, runs the window
 * modally and returns the presenter's Ok() only on accept.
 */
#include "ui/configurekeyboard/ConfigureKeyboardWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/help/HelpWindow.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

ConfigureKeyboardWindow::ConfigureKeyboardWindow(ConfigureKeyboardPresenter& dialog,
                                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromStdString(dialog.Title()));
    // A plain dialog, not one of the control dialogs that answer F1 themselves.
    AddHelpKey(*this, dialog.HelpTopic());
    auto* layout = new QVBoxLayout(this);
    auto* host = new ControlHost(dialog, this);
    host->SetTooltipId(ConfigureKeyboardPresenter::kTooltip);
    auto* grid = new QGridLayout(host);
    // The tracker is bound to record with the given format and tooltip, at least 300 px wide, and
    // spans both columns of the given row.
    const auto addSlider = [&](Parameter& record, int format, int tooltip, const char* caption,
                               int row) {
        auto* view = host->Add<TrackerWidget, TrackerCtrl>([&](TrackerCtrl& model) {
            model.BindOne(nullptr, format, record);
            model.Setup(tooltip, {});
        });
        view->SetCaption(QString::fromLatin1(caption));
        view->setMinimumWidth(300);
        grid->addWidget(view, row, 0, 1, 2);
    };
    // The switch is returned rather than placed, so that the caller chooses its cell; the two
    // switches share row 0.
    const auto addSwitch = [&](Parameter& record, int tooltip, const char* caption) {
        auto* view = host->Add<ButtonWidget, SwitchCtrl>([&](SwitchCtrl& model) {
            model.BindOne(nullptr, 0, record);
            model.Register(tooltip);
        });
        view->SetCaption(QString::fromLatin1(caption));
        view->SetLamp(true);
        return view;
    };
    grid->addWidget(addSwitch(dialog.Diatonic(), ConfigureKeyboardPresenter::kDiatonicTooltip,
                              ConfigureKeyboardPresenter::kDiatonicText),
                    0, 0);
    grid->addWidget(addSwitch(dialog.SendClock(), ConfigureKeyboardPresenter::kSendClockTooltip,
                              ConfigureKeyboardPresenter::kSendClockText),
                    0, 1);
    // Item i takes tooltip kFirstChordNoteTooltip + i, caption kChordNoteTexts.at(i) and row 1 +
    // i. For example, i = 3 lands in row 4, which leaves row 5 for the speed tracker.
    for (std::size_t i = 0; i < 4; ++i) {
        addSlider(dialog.ChordNote(i), ConfigureKeyboardPresenter::kChordNoteFormat,
                  ConfigureKeyboardPresenter::kFirstChordNoteTooltip + static_cast<int>(i),
                  ConfigureKeyboardPresenter::kChordNoteTexts.at(i), 1 + static_cast<int>(i));
    }
    addSlider(dialog.Speed(), ConfigureKeyboardPresenter::kSpeedFormat,
              ConfigureKeyboardPresenter::kSpeedTooltip, ConfigureKeyboardPresenter::kSpeedText, 5);
    auto* chords = new QHBoxLayout;
    // One button is made for each kChordButtons entry, bound to ChordButton(i), with tooltips
    // numbered on from the first chord button's.
    for (std::size_t i = 0; i < ConfigureKeyboardPresenter::kChordButtons.size(); ++i) {
        auto* view = host->Add<ButtonWidget, ButtonCtrl>([&](ButtonCtrl& model) {
            model.BindOne(nullptr, 0, dialog.ChordButton(i));
            model.Register(ConfigureKeyboardPresenter::kFirstChordButtonTooltip +
                           static_cast<int>(i));
        });
        view->SetCaption(QString::fromLatin1(ConfigureKeyboardPresenter::kChordButtons[i]));
        view->setMinimumWidth(44);
        chords->addWidget(view);
    }
    // The chord buttons share row 6 across both columns.
    grid->addLayout(chords, 6, 0, 1, 2);
    layout->addWidget(host);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<KeyboardSettings> RunConfigureKeyboard(ControlListener& owner, QWidget* parent,
                                                     const KeyboardSettings& current) {
    // The presenter is declared before the window, so it is destroyed after it and outlives every
    // control bound to it.
    ConfigureKeyboardPresenter dialog(&owner, current);
    ConfigureKeyboardWindow window(dialog, parent);
    // On Cancel or close, nullopt comes back and the presenter's Ok() is never called.
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Ok();
}

}  // namespace tonarch
