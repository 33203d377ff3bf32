/*
 * Declares the Qt side of the librarian dialogs. Each presenter-driven dialog opens over the one
 * owner widget that this object keeps.
 */
#pragma once

#include "windows/librarian/LibrarianDialogs.h"

class QWidget;

namespace tonarch {

// The librarian's dialogs as windows over the main window, each run modally.
class QtLibrarianDialogs : public LibrarianDialogs {
public:
    explicit QtLibrarianDialogs(QWidget* owner) : owner_(owner) {}

    bool RunCopyPreset(CopyPresetPresenter& dialog) override;
    bool RunExportData(ExportDataPresenter& dialog) override;
    bool RunDumpPreset(DumpPresetPresenter& dialog) override;
    bool RunChooseLayer(ChooseLayerPresenter& dialog) override;
    bool RunBackup(BackupModulePresenter& dialog) override;
    bool RunRestore(RestoreBackupPresenter& dialog) override;
    bool RunSequencerNames(SequencerNamesPresenter& dialog) override;
    bool RunBankMap(BankMapPresenter& dialog) override;
    std::unique_ptr<Shown> ShowJobProgress(JobProgressPresenter& job) override;

private:
    // Not owned here. It serves as the parent of every window this object makes.
    QWidget* owner_;
};

}  // namespace tonarch
