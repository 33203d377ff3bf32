#pragma once

namespace tonarch {

class BackupModuleDlg;
class BankMapDlg;
class ChooseLayerDlg;
class CopyPresetDlg;
class DumpDlg;
class ExportDataDlg;
class RestoreBackupDlg;
class SequencerNamesDlg;

// Runs the librarian's dialogs modally over their logic: the windows show them, tests script
// them. Each answers whether the user pressed OK; the logic holds the choices.
class LibrarianDialogs {
public:
    virtual ~LibrarianDialogs() = default;
    virtual bool RunCopyPreset(CopyPresetDlg& dialog) = 0;
    virtual bool RunExportData(ExportDataDlg& dialog) = 0;
    virtual bool RunDumpPreset(DumpDlg& dialog) = 0;
    virtual bool RunChooseLayer(ChooseLayerDlg& dialog) = 0;
    virtual bool RunBackup(BackupModuleDlg& dialog) = 0;
    virtual bool RunRestore(RestoreBackupDlg& dialog) = 0;
    virtual bool RunSequencerNames(SequencerNamesDlg& dialog) = 0;
    virtual bool RunBankMap(BankMapDlg& dialog) = 0;
};

}  // namespace tonarch
