#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/librarian/backup/ModuleBackup.h"

namespace tonarch {

// One of the five kind switches of the backup and restore dialogs.
struct BackupSwitch {
    bool enabled = false;
    bool on = false;
};

// The switches in the dialogs' order: setups, presets, arps, tunings, bank map.
struct BackupSwitches {
    static constexpr std::size_t kCount = 5;
    std::array<BackupSwitch, kCount> kinds;
    // The kinds that are switched on.
    BackupKinds Chosen() const;
};

// The switches' labels in each dialog, in the same order.
inline constexpr std::array<std::string_view, BackupSwitches::kCount> kBackupSwitchLabels = {
    "Backup Setups", "Backup Presets", "Backup Arps", "Backup Tunings", "Backup Bankmap"};
inline constexpr std::array<std::string_view, BackupSwitches::kCount> kRestoreSwitchLabels = {
    "Restore Setups", "Restore Presets", "Restore Arps", "Restore Tunings", "Restore Bankmap"};

// The backup dialog's switches: each enabled and on when the module has the kind's capability
// (arps only with the arpeggiator), otherwise disabled and off.
BackupSwitches BackupDialogSwitches(std::uint32_t capabilities);

// What OK in the backup dialog does.
struct BackupDialogAnswer {
    bool closes = false;                          // false: the dialog stays open
    std::optional<std::filesystem::path> folder;  // set when the backup goes ahead
    // kAnyFolder when the user agreed to write into a folder of other files.
    ModuleBackup::Into into = ModuleBackup::Into::kEmptyOrBackup;
};
// The question asked before a backup is written into a folder of other files.
inline constexpr const char* kWriteIntoFolderQuestion =
    "The folder %s holds files and is no backup. Write the backup into it? Files of the same "
    "names as the backup's are replaced; the others stay.";
// The name is checked (CheckedBackupName); a refused name keeps the dialog open. The folder is
// the data folder + the name; when it already holds a backup, message 150 asks whether to
// overwrite it, and when it holds other files, kWriteIntoFolderQuestion asks whether to write
// into it; No keeps the dialog open.
BackupDialogAnswer AcceptBackupDialog(const std::filesystem::path& dataFolder,
                                      std::string_view typedName);

// The backups the restore dialog offers; with none, message 149 is shown and nothing is offered
// (the dialog does not open). A data folder or backup folder that cannot be read is shown in a
// box of its own instead of message 149.
std::optional<std::vector<std::string>> RestoreDialogChoices(
    const std::filesystem::path& dataFolder);

// The restore dialog's switches for the chosen backup: on for each kind the module has the
// capability of and whose first file ("Setup0.sysex", "Preset0.sysex", "Arp0.sysex",
// "Tuning0.sysex", "BankMap.sysex", in any case) the backup holds. A backup folder that cannot
// be read is shown in a box, every switch off.
BackupSwitches RestoreDialogSwitches(std::uint32_t capabilities,
                                     const std::filesystem::path& backup);

}  // namespace tonarch
