/*
 * Implements the librarian's dialog interface with Qt windows parented to the owner widget. Each
 * Run method builds its window on the stack over the presenter, runs it modally and reports
 * whether it was accepted. The job progress window instead lives as long as the Shown object
 * returned for it.
 */
#include "ui/librarian/QtLibrarianDialogs.h"

#include "ui/backupmodule/BackupModuleWindow.h"
#include "ui/bankmap/BankMapWindow.h"
#include "ui/chooselayer/ChooseLayerWindow.h"
#include "ui/copypreset/CopyPresetWindow.h"
#include "ui/dumppreset/DumpPresetWindow.h"
#include "ui/exportdata/ExportDataWindow.h"
#include "ui/jobprogress/JobProgressWindow.h"
#include "ui/restorebackup/RestoreBackupWindow.h"
#include "ui/sequencernames/SequencerNamesWindow.h"

namespace tonarch {

namespace {

// Holding the window as a member ties its lifetime to this handle: destroying what ShowJobProgress
// returned also destroys the window.
class ShownJobProgress : public LibrarianDialogs::Shown {
public:
    ShownJobProgress(JobProgressPresenter& job, QWidget* owner) : window_(job, owner) {}

private:
    JobProgressWindow window_;
};

template <typename Window, typename Logic>
bool RunWindow(Logic& logic, QWidget* owner) {
    Window window(logic, owner);
    return window.exec() == QDialog::Accepted;
}

}  // namespace

bool QtLibrarianDialogs::RunCopyPreset(CopyPresetPresenter& dialog) {
    return RunWindow<CopyPresetWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunExportData(ExportDataPresenter& dialog) {
    return RunWindow<ExportDataWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunDumpPreset(DumpPresetPresenter& dialog) {
    return RunWindow<DumpPresetWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunChooseLayer(ChooseLayerPresenter& dialog) {
    return RunWindow<ChooseLayerWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunBackup(BackupModulePresenter& dialog) {
    return RunWindow<BackupModuleWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunRestore(RestoreBackupPresenter& dialog) {
    return RunWindow<RestoreBackupWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunSequencerNames(SequencerNamesPresenter& dialog) {
    return RunWindow<SequencerNamesWindow>(dialog, owner_);
}

bool QtLibrarianDialogs::RunBankMap(BankMapPresenter& dialog) {
    return RunWindow<BankMapWindow>(dialog, owner_);
}

std::unique_ptr<LibrarianDialogs::Shown> QtLibrarianDialogs::ShowJobProgress(
    JobProgressPresenter& job) {
    return std::make_unique<ShownJobProgress>(job, owner_);
}

}  // namespace tonarch
