#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "module/librarian/backup/ModuleBackup.h"
#include "module/transfers/ByteBlock.h"
#include "platform/files/OleProps.h"
#include "windows/filedialogs/FileChooser.h"

namespace tonarch {

class ControlListener;
class FileChooser;
class LibrarianDialogs;
class MainPanelPresenter;
class Proteus;

// The main window's file and librarian commands without windows: loading and saving presets as
// preset documents or SysEx files, copying, importing, exporting and sending preset data, the
// effects bank, the instrument definition, backup and restore. Each is a short run of dialogs
// (through LibrarianDialogs and FileChooser) and module operations; each answers whether it
// went through, and the operations show their own failures.
class LibrarianCommands {
public:
    LibrarianCommands(MainPanelPresenter& panel, LibrarianDialogs& dialogs, FileChooser& files);
    ~LibrarianCommands();
    LibrarianCommands(const LibrarianCommands&) = delete;
    LibrarianCommands& operator=(const LibrarianCommands&) = delete;

    // The preset editor, which takes the upload's barrier, the loaded description and a
    // document's values into its history; none while it is not there (a document then loads
    // through the panel, as one step of its history).
    void SetEditor(std::function<ControlListener*()> editor) { editor_ = std::move(editor); }
    // Draws the main window at once (before a long run that shows no progress at first).
    void SetRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }
    // Where backups are kept; the data folder unless tests give another.
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

    bool Load();
    // Loads a file chosen elsewhere (the command line) as Load does, without asking for it.
    bool LoadFile(const std::filesystem::path& path);
    bool Save();
    bool SaveAs();
    bool Copy();
    bool Import();
    bool Export();
    bool Send();
    bool ExportFxBank();
    // The module's current setup, downloaded again, as a standard MIDI file that restores it
    // when a sequencer plays it (every channel the setup has on).
    bool ExportSongStart();
    bool SaveInstrumentDefinition();
    // The module's names for a sequencer: saved as a file or installed for Ardour.
    bool ExportSequencerNames();
    // Backup Module and Restore Backup: the dialog, then the run in the progress window with
    // Cancel, then a message saying what was done or why it stopped.
    bool Backup();
    bool Restore();
    // Edits the module's bank map: which preset each program change selects.
    bool EditBankMap();

    // A SysEx file into the edit buffer, its layer asked when it holds one layer's data.
    bool ImportSysExFile(const std::filesystem::path& path, OleProps& info);
    // Downloads a preset (SIMM 0, preset -1: the edit buffer) or a part of it into a SysEx file
    // with its name and description.
    bool SavePresetAsSysEx(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                           const std::filesystem::path& path);

    // The last preset file, and the type of file it is (1 preset document, 2 SysEx, 3 any).
    const std::string& PresetFile() const { return presetFile_; }
    int PresetFilter() const { return presetFilter_; }

private:
    bool RunBackupJob(const std::filesystem::path& folder, bool isBackup, BackupKinds kinds,
                      ModuleBackup::Into into = ModuleBackup::Into::kEmptyOrBackup);
    bool ChangeProbe();
    std::optional<ChosenFile> ChooseSysExFile(bool save);
    bool LoadPath(const std::filesystem::path& path);
    bool LoadDocument(const std::filesystem::path& path);
    // Sends a dump to the edit buffer with every layer sounding, and forgets the mutes after.
    bool UploadToEditBuffer(bool rewrite, const DumpList& dump);
    // After an upload to the edit buffer: the editor's barrier, and the module edits the edit
    // buffer from now on.
    void AfterUpload();
    void GiveEditorTooltip(const std::string& comment);
    // The title and description of the edit buffer's preset as the editor shows them.
    OleProps EditorSummary();
    std::int32_t UserPresetCount() const;
    Proteus& Module() const;

    MainPanelPresenter& panel_;
    LibrarianDialogs& dialogs_;
    FileChooser& files_;
    std::function<ControlListener*()> editor_;
    std::function<void()> repaint_;
    std::filesystem::path dataFolder_;
    std::string presetFile_;
    int presetFilter_ = 1;
};

}  // namespace tonarch
