#pragma once

#include <QDialog>
#include <array>

#include "windows/backupmodule/BackupModulePresenter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tonarch {

// "Backup Module" on the screen: the name with the reason it cannot be used, the five switches,
// and OK, which stays open while the logic says so.
class BackupModuleWindow : public QDialog {
public:
    BackupModuleWindow(BackupModulePresenter& dialog, QWidget* parent);

    QLineEdit& NameField() const { return *name_; }
    QPushButton& OkButton() const { return *ok_; }

    void accept() override;

private:
    void ShowName();

    BackupModulePresenter& dialog_;
    QLineEdit* name_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::array<QCheckBox*, BackupSwitches::kCount> switches_{};
};

}  // namespace tonarch
