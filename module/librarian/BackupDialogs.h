#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/librarian/ModuleBackup.h"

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
};
// The name is checked (CheckedBackupName); a refused name keeps the dialog open. The folder is
// the data folder + the name; when it already holds a backup, message 150 asks whether to
// overwrite it, and No keeps the dialog open.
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
