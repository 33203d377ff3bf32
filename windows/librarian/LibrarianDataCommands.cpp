// The commands that move preset data inside the module and between it and files, and those
// of the whole module: copy, import, export, send, the FX bank, the instrument definition,
// backup and restore.
#include "windows/librarian/LibrarianCommands.h"

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WaitCursor.h"
#include "module/Proteus.h"
#include "module/files/SysExFile.h"
#include "module/link/ModuleTexts.h"
#include "platform/UserMessages.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"
#include "windows/backupmodule/BackupModulePresenter.h"
#include "windows/copypreset/CopyPresetPresenter.h"
#include "windows/exportdata/ExportDataPresenter.h"
#include "windows/filedialogs/FileDlg.h"
#include "windows/instrumentdefinition/InstrumentDefinitionPresenter.h"
#include "windows/jobprogress/JobEndTexts.h"
#include "windows/jobprogress/JobProgressPresenter.h"
#include "windows/librarian/LibrarianDialogs.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/restorebackup/RestoreBackupPresenter.h"

namespace tonarch {

namespace {

// Object kind given to the module's name request, to the name mapping and to the panel's name
// lookup when a preset is meant.
constexpr int kPresetObjectKind = 1;

// Cuts blanks from both ends: in "  Pad 1 \n" the first non-blank is at 2 and the last at 6, so 6
// - 2 + 1 = 5 characters remain, "Pad 1"; a text of blanks only gives an empty string.
std::string TrimmedName(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

}  // namespace

// The user preset count is the preset count of the first SIMM row whose id is 0; with no such row
// it is 0.
std::int32_t LibrarianCommands::UserPresetCount() const {
    const SimmTable& simms = Module().Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            return simms.rows[i].presets;
        }
    }
    return 0;
}

// Runs the copy dialog, then has the module copy a whole preset or, for sub-codes from
// kFirstLayerCopy up, one source layer into a destination layer.
bool LibrarianCommands::Copy() {
    CopyPresetPresenter dialog("Copy Preset", &panel_, UserPresetCount());
    if (!dialogs_.RunCopyPreset(dialog)) {
        return false;
    }
    ControlWaitCursor wait;
    const PresetCopyChoice copy = dialog.Ok();
    ModuleCommands& commands = Module().Commands();
    const bool copied =
        copy.subCode >= kFirstLayerCopy
            ? commands.CopyPreset(copy.subCode, copy.sourcePreset, copy.sourceRomId,
                                  copy.sourceLayer, copy.destinationPreset, copy.destinationLayer)
            : commands.CopyPreset(copy.subCode, copy.sourcePreset, copy.sourceRomId,
                                  copy.destinationPreset);
    // Under TestUI a failed copy still goes on to refresh the name and the channel's preset, while
    // the result stays false.
    if (!copied && !Module().TestUI()) {
        return false;
    }
    std::string name;
    // The destination's new name is asked of the module and put into the name mapping, so the
    // lists show the copied name.
    if (Module().LowLevelNameRequest(kPresetObjectKind, copy.destinationPreset, 0, name)) {
        SetUserObjectName(Module().SimmMapping(), kPresetObjectKind, copy.destinationPreset, name);
    }
    // The channel's preset is read again: it may be the one copied over.
    Parameter channel = Module().FindParameter(MULTIMODE_BASIC_CHANNEL);
    Module().ParameterEdit(channel);
    return copied;
}

std::optional<ChosenFile> LibrarianCommands::ChooseSysExFile(bool save) {
    // Every SysEx file dialog starts at the last SysEx file.
    return files_.Choose(SysexFileDlg(save, GetConfigurations().GetText(ConfigOption::SysexFile)));
}

bool LibrarianCommands::Import() {
    GlobalConfigurations& options = GetConfigurations();
    const std::optional<ChosenFile> chosen = ChooseSysExFile(false);
    if (!chosen) {
        return false;
    }
    ControlWaitCursor wait;
    OleProps info;
    const bool imported = ImportSysExFile(chosen->path, info);
    if (!imported && !Module().TestUI()) {
        return false;
    }
    // The path becomes the start of the next SysEx dialog only after an import that worked, or
    // under TestUI.
    options.SetText(ConfigOption::SysexFile, chosen->path.string());
    AfterUpload();
    return imported;
}

bool LibrarianCommands::Export() {
    ExportDataPresenter dialog("Export Preset", &panel_);
    if (!dialogs_.RunExportData(dialog)) {
        return false;
    }
    ControlWaitCursor wait;
    const PresetExport part = dialog.Ok();
    // The preset or layer is read from the module before any file is asked for; cancelling the
    // file dialog throws the dump away.
    DumpList dump;
    if (!Module().Dumps().DownloadPreset(part.subCode, part.romId, part.preset, part.layer, true,
                                         dump) &&
        !Module().TestUI()) {
        return false;
    }
    GlobalConfigurations& options = GetConfigurations();
    const std::optional<ChosenFile> chosen = ChooseSysExFile(true);
    if (!chosen) {
        return false;
    }
    OleProps summary;
    // The file's title is the preset's shown name without surrounding blanks.
    summary.title = TrimmedName(panel_.GetObjectName(kPresetObjectKind, part.romId, part.preset));
    if (!WriteSysExFile(chosen->path, dump, summary)) {
        return false;
    }
    options.SetText(ConfigOption::SysexFile, chosen->path.string());
    return true;
}

bool LibrarianCommands::Send() {
    GlobalConfigurations& options = GetConfigurations();
    const std::optional<ChosenFile> chosen = ChooseSysExFile(false);
    if (!chosen) {
        return false;
    }
    ControlWaitCursor wait;
    DumpList dump;
    OleProps info;
    // A file that cannot be read or an upload to the edit buffer that fails ends the command
    // before the path is stored.
    if (!ReadSysExFile(chosen->path, dump, info) || !UploadToEditBuffer(false, dump)) {
        return false;
    }
    options.SetText(ConfigOption::SysexFile, chosen->path.string());
    AfterUpload();
    return true;
}

// Writes the FX bank with empty summary properties and, unlike the other exports, leaves the
// stored SysEx path as it was.
bool LibrarianCommands::ExportFxBank() {
    const std::optional<ChosenFile> chosen = ChooseSysExFile(true);
    if (!chosen) {
        return false;
    }
    DumpList dump;
    return Module().OtherDumps().BuildFxBankDump(dump) &&
           WriteSysExFile(chosen->path, dump, OleProps{});
}

bool LibrarianCommands::SaveInstrumentDefinition() {
    Proteus& module = Module();
    InstrumentDefinitionPresenter dialog(module.MemberName(module.Hardware().member),
                                         module.HasCapability(kCapabilityArps),
                                         module.HasCapability(kCapabilitySectionDumps));
    const std::optional<ChosenFile> chosen = files_.Choose(dialog.Request());
    if (!chosen) {
        return false;
    }
    // repaint_, when set, runs once the file dialog has closed and before the save starts.
    if (repaint_) {
        repaint_();
    }
    const InstrumentDefinitionOptions& options = dialog.Options();
    return module.KeymapCollection().SaveInstrumentDefinition(
        chosen->path, options.deviceName, options.onlyUniqueUserPresets, options.includeNoCategory,
        options.includeKeymaps, options.includeBeats);
}

bool LibrarianCommands::Backup() {
    BackupModulePresenter dialog(dataFolder_, Module().Capabilities());
    if (!dialogs_.RunBackup(dialog)) {
        return false;
    }
    return RunBackupJob(dialog.Folder(), true, dialog.Kinds(), dialog.Into());
}

bool LibrarianCommands::Restore() {
    // Open can give no dialog, which ends the command as a cancel would.
    std::optional<RestoreBackupPresenter> dialog =
        RestoreBackupPresenter::Open(dataFolder_, Module().Capabilities());
    if (!dialog || !dialogs_.RunRestore(*dialog)) {
        return false;
    }
    // A restore goes through the same job with isBackup false and the default Into.
    return RunBackupJob(dialog->Folder(), false, dialog->Kinds());
}

// Runs the backup or restore synchronously under a progress window, then reports how it ended in a
// message box, and in the log as well when it failed.
bool LibrarianCommands::RunBackupJob(const std::filesystem::path& folder, bool isBackup,
                                     BackupKinds kinds, ModuleBackup::Into into) {
    Proteus& module = Module();
    ModuleBackup& backup = module.Backup();
    JobProgressPresenter job(module.Link().LinkClock(),
                             isBackup ? "Backing Up Module" : "Restoring Backup");
    bool done = false;
    {
        // The window goes before the job stops listening: nothing shows a job that ended.
        module.AddListener(&job);
        std::unique_ptr<LibrarianDialogs::Shown> shown = dialogs_.ShowJobProgress(job);
        // The check lets the backup stop once cancel was pressed; it holds job by reference, so it
        // is cleared before job leaves scope.
        backup.SetCancelCheck([&job] { return job.CancelRequested(); });
        done = backup.BackupModule(folder, isBackup, kinds, into);
        backup.SetCancelCheck(nullptr);
        shown.reset();
        module.RemoveListener(&job);
    }
    const BackupJobEnd end{
        .isBackup = isBackup,
        .done = done,
        .cancelled =
            !done && job.CancelRequested() && backup.StopReason() == ModuleBackup::kCancelled,
        .objectsDone = job.Done(),
        .objects = job.Total(),
        .folder = folder,
        .elapsedMs = job.ElapsedMs(),
        .stopWarning = backup.StoppedAt().empty() ? std::string() : backup.StopWarning(),
        .putBackNotice = backup.PutBackNotice(),
    };
    const std::string text = BackupJobEndText(end);
    if (!done) {
        TONARCH_LOG(kLogWarning, "%s", text);
    }
    // A failure adds the exclamation icon to the message.
    GetUserMessages().Show(nullptr, "Tonarch", text,
                           kMessageBoxOk | (done ? 0u : kMessageBoxIconExclamation));
    return done;
}

}  // namespace tonarch
