#pragma once

#include <QDialog>
#include <array>

#include "windows/restorebackup/RestoreBackupPresenter.h"

class QCheckBox;
class QListWidget;

namespace tonarch {

// "Restore Backup" on the screen: the backups by name and the five switches of the chosen one.
class RestoreBackupWindow : public QDialog {
public:
    RestoreBackupWindow(RestoreBackupPresenter& dialog, QWidget* parent);
    QListWidget& BackupList() const { return *list_; }

private:
    void ShowSwitches();

    RestoreBackupPresenter& dialog_;
    QListWidget* list_ = nullptr;
    std::array<QCheckBox*, BackupSwitches::kCount> switches_{};
};

}  // namespace tonarch
