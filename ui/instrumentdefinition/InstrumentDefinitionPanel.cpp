/*
 * Builds the device-name field and four option boxes in a grid and keeps them in step with the
 * presenter's options in both directions. Edits write straight into the presenter's options, and
 * ShowBoxes reads the options back into the boxes. Keymaps goes through the presenter's SetKeymaps
 * and then ShowBoxes, because that choice can change the other boxes and whether beats is shown or
 * enabled. Beats goes through SetBeats with no redraw.
 */
#include "ui/instrumentdefinition/InstrumentDefinitionPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tonarch {

InstrumentDefinitionPanel::InstrumentDefinitionPanel(InstrumentDefinitionPresenter& dialog,
                                                     QWidget* parent)
    : QWidget(parent), dialog_(dialog) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* label =
        new QLabel(QString::fromUtf8(InstrumentDefinitionPresenter::kDeviceNameLabel), this);
    // The field starts with the presenter's device name; the boxes get their state from ShowBoxes
    // at the end, once every signal is connected.
    name_ = new QLineEdit(QString::fromStdString(dialog.Options().deviceName), this);
    label->setBuddy(name_);
    unique_ = new QCheckBox(QString::fromUtf8(InstrumentDefinitionPresenter::kUniqueLabel), this);
    noCategory_ =
        new QCheckBox(QString::fromUtf8(InstrumentDefinitionPresenter::kNoCategoryLabel), this);
    keymaps_ = new QCheckBox(QString::fromUtf8(InstrumentDefinitionPresenter::kKeymapsLabel), this);
    beats_ = new QCheckBox(QString::fromUtf8(InstrumentDefinitionPresenter::kBeatsLabel), this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(name_, 0, 1);
    // Each box spans both columns of its row, below the label and field of row 0.
    grid->addWidget(unique_, 1, 0, 1, 2);
    grid->addWidget(noCategory_, 2, 0, 1, 2);
    grid->addWidget(keymaps_, 3, 0, 1, 2);
    grid->addWidget(beats_, 4, 0, 1, 2);
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { dialog_.Options().deviceName = text.toStdString(); });
    connect(unique_, &QCheckBox::toggled, this,
            [this](bool on) { dialog_.Options().onlyUniqueUserPresets = on; });
    connect(noCategory_, &QCheckBox::toggled, this,
            [this](bool on) { dialog_.Options().includeNoCategory = on; });
    connect(keymaps_, &QCheckBox::toggled, this, [this](bool on) {
        dialog_.SetKeymaps(on);
        ShowBoxes();
    });
    connect(beats_, &QCheckBox::toggled, this, [this](bool on) { dialog_.SetBeats(on); });
    // Run once here so the boxes open with the options' values and enabled state.
    ShowBoxes();
}

void InstrumentDefinitionPanel::ShowBoxes() {
    const InstrumentDefinitionOptions& options = dialog_.Options();
    for (auto [box, on] :
         {std::pair{unique_, options.onlyUniqueUserPresets},
          std::pair{noCategory_, options.includeNoCategory},
          std::pair{keymaps_, options.includeKeymaps}, std::pair{beats_, options.includeBeats}}) {
        // Without the blocker, setChecked would fire toggled and write the value back into the
        // options; for keymaps it would also call SetKeymaps and ShowBoxes again.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    // Enabled and visible state are asked of the presenter on every call, not stored in the panel.
    keymaps_->setEnabled(dialog_.KeymapsEnabled());
    beats_->setVisible(dialog_.BeatsShown());
    beats_->setEnabled(dialog_.BeatsEnabled());
}

}  // namespace tonarch
