#pragma once

#include <memory>

namespace tonarch {

class BackupModulePresenter;
class BankMapPresenter;
class ChooseLayerPresenter;
class CopyPresetPresenter;
class DumpPresetPresenter;
class ExportDataPresenter;
class JobProgressPresenter;
class RestoreBackupPresenter;
class SequencerNamesPresenter;

// Runs the librarian's dialogs modally over their logic: the windows show them, tests script
// them. Each answers whether the user pressed OK; the logic holds the choices.
class LibrarianDialogs {
public:
    virtual ~LibrarianDialogs() = default;
    virtual bool RunCopyPreset(CopyPresetPresenter& dialog) = 0;
    virtual bool RunExportData(ExportDataPresenter& dialog) = 0;
    virtual bool RunDumpPreset(DumpPresetPresenter& dialog) = 0;
    virtual bool RunChooseLayer(ChooseLayerPresenter& dialog) = 0;
    virtual bool RunBackup(BackupModulePresenter& dialog) = 0;
    virtual bool RunRestore(RestoreBackupPresenter& dialog) = 0;
    virtual bool RunSequencerNames(SequencerNamesPresenter& dialog) = 0;
    virtual bool RunBankMap(BankMapPresenter& dialog) = 0;

    // A window shown for as long as the handle lives.
    class Shown {
    public:
        virtual ~Shown() = default;
    };
    // Shows a long job's progress window, modal, while the job runs; none unless the windows
    // show one.
    virtual std::unique_ptr<Shown> ShowJobProgress(JobProgressPresenter& job) {
        (void)job;
        return nullptr;
    }
};

}  // namespace tonarch
