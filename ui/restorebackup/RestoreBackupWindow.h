#pragma once

#include <QDialog>
#include <array>

#include "windows/restorebackup/RestoreBackupDlg.h"

class QCheckBox;
class QListWidget;

namespace tonarch {

// "Restore Backup" on the screen: the backups by name and the five switches of the chosen one.
class RestoreBackupWindow : public QDialog {
public:
    RestoreBackupWindow(RestoreBackupDlg& dialog, QWidget* parent);
    QListWidget& BackupList() const { return *list_; }

private:
    void ShowSwitches();

    RestoreBackupDlg& dialog_;
    QListWidget* list_ = nullptr;
    std::array<QCheckBox*, BackupSwitches::kCount> switches_{};
};

}  // namespace tonarch
