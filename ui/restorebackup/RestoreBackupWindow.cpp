/*
 * Shows a backup-restore dialog over a RestoreBackupPresenter: a list of backup names, one check
 * box per backup switch, and OK and Cancel. The presenter holds all state. The window writes each
 * user change into it through Choose and SetSwitch, and reads the switches back through
 * ShowSwitches, which runs at the end of construction and again whenever the current row changes.
 */
#include "ui/restorebackup/RestoreBackupWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/librarian/LibrarianHelp.h"

namespace tonarch {

RestoreBackupWindow::RestoreBackupWindow(RestoreBackupPresenter& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QString::fromUtf8(RestoreBackupPresenter::kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromUtf8(RestoreBackupPresenter::kBackupLabel), this);
    list_ = new QListWidget(this);
    for (const std::string& name : dialog.Backups()) {
        list_->addItem(QString::fromStdString(name));
    }
    // The presenter's chosen index picks the starting row; the currentRowChanged connection is
    // made later, so this first selection does not call Choose.
    list_->setCurrentRow(static_cast<int>(dialog.Chosen()));
    list_->setMinimumSize(280, 120);
    label->setBuddy(list_);
    layout->addWidget(label);
    layout->addWidget(list_);
    // One box per entry of switches_ (BackupSwitches::kCount of them), labelled from
    // kRestoreSwitchLabels; the lambda captures i, so each box sets only its own switch.
    for (std::size_t i = 0; i < switches_.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kRestoreSwitchLabels[i]), this);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { dialog_.SetSwitch(i, on); });
        layout->addWidget(box);
        switches_[i] = box;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports -1 when no row is current, so only a real row reaches Choose; the switches
        // are then redrawn because another backup can have other switches enabled or on.
        if (row >= 0) {
            dialog_.Choose(static_cast<std::size_t>(row));
            ShowSwitches();
        }
    });
    AddLibrarianHelpKey(*this);
    ShowSwitches();
}

void RestoreBackupWindow::ShowSwitches() {
    for (std::size_t i = 0; i < switches_.size(); ++i) {
        // Without the blocker, setChecked would emit toggled and call SetSwitch, writing the value
        // just read back into the presenter.
        const QSignalBlocker quiet(switches_[i]);
        switches_[i]->setEnabled(dialog_.Switches().kinds[i].enabled);
        switches_[i]->setChecked(dialog_.Switches().kinds[i].on);
    }
}

}  // namespace tonarch
