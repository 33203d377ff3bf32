/*
 * Shows the sequencer names export dialog over a SequencerNamesPresenter: a format combo box,
 * install or save radio buttons, a keep-current box indented under install, a keymaps box, and OK
 * and Cancel. Every change goes into the presenter through a setter. Format and install changes
 * then call ShowChoices, which reads back which choices are enabled and checked and what the OK
 * button says, since these depend on the format and on install.
 */
#include "ui/sequencernames/SequencerNamesWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/help/HelpWindow.h"

namespace tonarch {

SequencerNamesWindow::SequencerNamesWindow(SequencerNamesPresenter& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QString::fromUtf8(SequencerNamesPresenter::kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    format_ = new QComboBox(this);
    for (const char* label : SequencerNamesPresenter::kFormatLabels) {
        format_->addItem(QString::fromUtf8(label));
    }
    // The starting format is set before the currentIndexChanged connection, so construction does
    // not call SetFormat.
    format_->setCurrentIndex(static_cast<int>(dialog.ChosenFormat()));
    form->addRow(QString::fromUtf8(SequencerNamesPresenter::kFormatLabel), format_);
    layout->addLayout(form);
    install_ = new QRadioButton(QString::fromUtf8(SequencerNamesPresenter::kInstallLabel), this);
    save_ = new QRadioButton(QString::fromUtf8(SequencerNamesPresenter::kSaveLabel), this);
    keymaps_ = new QCheckBox(QString::fromUtf8(SequencerNamesPresenter::kKeymapsLabel), this);
    keepCurrent_ =
        new QCheckBox(QString::fromUtf8(SequencerNamesPresenter::kKeepCurrentLabel), this);
    layout->addWidget(install_);
    // Keeping the names current is a choice of the Ardour install, so it sits under that choice
    // as far in as the radio button's text.
    auto* keepRow = new QHBoxLayout;
    // The indent is the style's radio indicator width plus its gap to the label, measured on
    // install_ itself.
    keepRow->addSpacing(
        style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, install_) +
        style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, install_));
    keepRow->addWidget(keepCurrent_, 1);
    layout->addLayout(keepRow);
    layout->addWidget(save_);
    layout->addWidget(keymaps_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // ok_ is kept so ShowChoices can rename the OK button.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(format_, &QComboBox::currentIndexChanged, this, [this](int index) {
        dialog_.SetFormat(index);
        ShowChoices();
    });
    // Only install_ is connected: install_ and save_ share a parent and are auto-exclusive, so
    // checking save_ unchecks install_ and this fires with false.
    connect(install_, &QRadioButton::toggled, this, [this](bool on) {
        dialog_.SetInstall(on);
        ShowChoices();
    });
    connect(keymaps_, &QCheckBox::toggled, this, [this](bool on) { dialog_.SetKeymaps(on); });
    connect(keepCurrent_, &QCheckBox::toggled, this,
            [this](bool on) { dialog_.SetKeepCurrent(on); });
    AddHelpKey(*this, SequencerNamesPresenter::kHelpTopic);
    ShowChoices();
}

void SequencerNamesWindow::ShowChoices() {
    // Blocking the four buttons stops setChecked from firing their toggled handlers, which would
    // write back into the presenter and call ShowChoices again; format_ is not changed here, so it
    // needs no blocker.
    const QSignalBlocker installBlocker(install_);
    const QSignalBlocker saveBlocker(save_);
    const QSignalBlocker keymapsBlocker(keymaps_);
    const QSignalBlocker keepBlocker(keepCurrent_);
    keepCurrent_->setEnabled(dialog_.KeepCurrentEnabled());
    keepCurrent_->setChecked(dialog_.KeepCurrent());
    install_->setEnabled(dialog_.InstallEnabled());
    install_->setChecked(dialog_.Install());
    // save_ always shows the opposite of install_, so one of the pair is checked.
    save_->setChecked(!dialog_.Install());
    keymaps_->setEnabled(dialog_.KeymapsEnabled());
    keymaps_->setChecked(dialog_.Keymaps());
    ok_->setText(QString::fromUtf8(dialog_.OkText()));
}

}  // namespace tonarch
