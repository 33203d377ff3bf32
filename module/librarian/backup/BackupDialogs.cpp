// The logic of the backup and restore dialogs, without their windows.
#include "module/librarian/backup/BackupDialogs.h"

#include "catalogue/parameters/ModuleCapabilities.h"
#include "module/files/BackupFolder.h"
#include "module/link/ModuleTexts.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "services/ShowMessage.h"

namespace tonarch {
namespace {

// Capability bit for each switch, in the switches' order; both switch functions test the same bit
// at each index.
constexpr std::array<std::uint32_t, BackupSwitches::kCount> kCapabilityOfKind = {
    kCapabilitySetupDumps, kCapabilityPresetDumps, kCapabilityArps, kCapabilityTuningDumps,
    kCapabilityBankMapDumps};
// The file whose presence turns a kind's restore switch on; it is looked for ignoring case.
constexpr std::array<std::string_view, BackupSwitches::kCount> kFirstFileOfKind = {
    "Setup0.sysex", "Preset0.sysex", "Arp0.sysex", "Tuning0.sysex", "BankMap.sysex"};

// A folder the user's choice needed that could not be read, in a box of its own.
void ShowFolderUnreadable(const std::string& unreadable) {
    GetUserMessages().Show(nullptr, "Tonarch", unreadable,
                           kMessageBoxOk | kMessageBoxIconExclamation);
}

}  // namespace

// Takes only the on states, in the switches' order; enabled plays no part.
BackupKinds BackupSwitches::Chosen() const {
    return {kinds[0].on, kinds[1].on, kinds[2].on, kinds[3].on, kinds[4].on};
}

// A module with only setup and preset dumps gets the first two switches enabled and on, and the
// other three disabled and off.
BackupSwitches BackupDialogSwitches(std::uint32_t capabilities) {
    BackupSwitches switches;
    for (std::size_t i = 0; i < BackupSwitches::kCount; ++i) {
        const bool supported = (capabilities & kCapabilityOfKind[i]) != 0;
        switches.kinds[i] = {supported, supported};
    }
    return switches;
}

BackupDialogAnswer AcceptBackupDialog(const std::filesystem::path& dataFolder,
                                      std::string_view typedName) {
    const std::optional<std::string> name = CheckedBackupName(typedName);
    if (!name) {
        // A default answer: closes false and no folder, so the dialog stays open.
        return {};
    }
    const std::filesystem::path folder = dataFolder / *name;
    if (HoldsBackupMarker(folder) &&
        ShowMessage(nullptr, kMessageBoxYesNo | kMessageBoxIconExclamation, false,
                    kTextBackupExists) == kButtonNo) {
        return {};
    }
    // A folder without other files closes the dialog with the default Into. A folder holding files
    // but no backup asks once more, and only Yes writes with Into::kAnyFolder.
    if (!HoldsFilesButNoBackup(folder)) {
        return {true, folder};
    }
    // The string table has no text for a folder of the user's own files.
    if (GetUserMessages().Show(nullptr, "Tonarch",
                               Format(kWriteIntoFolderQuestion, folder.string()),
                               kMessageBoxYesNo | kMessageBoxIconExclamation) != kButtonYes) {
        return {};
    }
    return {true, folder, ModuleBackup::Into::kAnyFolder};
}

std::optional<std::vector<std::string>> RestoreDialogChoices(
    const std::filesystem::path& dataFolder) {
    std::string unreadable;
    std::vector<std::string> backups = ListBackups(dataFolder, &unreadable);
    if (!unreadable.empty()) {
        // Not "no backups": there may be backups where the folder could not be read.
        ShowFolderUnreadable(unreadable);
    } else if (backups.empty()) {
        ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, false, kTextNoBackups);
    }
    // Backups found despite an unreadable folder are still offered; with none, the dialog does not
    // open.
    if (backups.empty()) {
        return std::nullopt;
    }
    return backups;
}

BackupSwitches RestoreDialogSwitches(std::uint32_t capabilities,
                                     const std::filesystem::path& backup) {
    BackupSwitches switches;
    std::string unreadable;
    for (std::size_t i = 0; i < BackupSwitches::kCount; ++i) {
        const bool supported = (capabilities & kCapabilityOfKind[i]) != 0;
        // Once a lookup reports an unreadable folder, the later kinds are not looked up and stay
        // off, and the box is shown once after the loop.
        const bool on = supported && unreadable.empty() &&
                        FindFileIgnoringCase(backup, kFirstFileOfKind[i], &unreadable).has_value();
        switches.kinds[i] = {supported, on};
    }
    if (!unreadable.empty()) {
        ShowFolderUnreadable(unreadable);
    }
    return switches;
}

}  // namespace tonarch
