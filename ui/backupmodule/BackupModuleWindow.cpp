/*
 * Shows the backup presenter's name, the reason that name cannot be used and one check box per
 * switch, over OK and Cancel. Every edit goes straight to the presenter: typing calls SetName and
 * then ShowName, and a box toggle calls SetSwitch. ShowName reads the presenter's NameProblem back
 * and enables OK only while it is empty. accept closes the dialog only when the presenter agrees.
 */
#include "ui/backupmodule/BackupModuleWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/librarian/LibrarianHelp.h"

namespace tonarch {

BackupModuleWindow::BackupModuleWindow(BackupModulePresenter& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QString::fromUtf8(BackupModulePresenter::kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromUtf8(BackupModulePresenter::kNameLabel), this);
    // The field is filled with the presenter's name before textChanged is connected, so this first
    // fill does not call SetName.
    name_ = new QLineEdit(QString::fromStdString(dialog.Name()), this);
    name_->setMinimumWidth(280);
    label->setBuddy(name_);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(name_);
    layout->addWidget(problem_);
    // One index serves the label table, the presenter's switch kinds and SetSwitch. The lambda
    // captures i by value, so each box reports its own index.
    for (std::size_t i = 0; i < switches_.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kBackupSwitchLabels[i]), this);
        box->setEnabled(dialog.Switches().kinds[i].enabled);
        box->setChecked(dialog.Switches().kinds[i].on);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { dialog_.SetSwitch(i, on); });
        layout->addWidget(box);
        switches_[i] = box;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        dialog_.SetName(text.toStdString());
        ShowName();
    });
    AddLibrarianHelpKey(*this);
    // This runs after ok_ and problem_ exist, so a problem with the starting name shows, and OK is
    // disabled, before any typing.
    ShowName();
}

void BackupModuleWindow::ShowName() {
    // An empty string means the name can be used. Any text both explains the problem and disables
    // OK.
    const std::string problem = dialog_.NameProblem();
    problem_->setText(QString::fromStdString(problem));
    ok_->setEnabled(problem.empty());
}

void BackupModuleWindow::accept() {
    // The && short-circuits, so Accept is never called while OkEnabled is false. If Accept returns
    // false, the dialog stays open.
    if (dialog_.OkEnabled() && dialog_.Accept()) {
        QDialog::accept();
    }
}

}  // namespace tonarch
