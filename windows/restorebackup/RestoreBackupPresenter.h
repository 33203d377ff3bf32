#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "module/librarian/backup/BackupDialogs.h"

namespace tonarch {

// "Restore Backup" without its window: the backups of the data folder by name, and the five
// kinds the chosen one holds and the module can take.
class RestoreBackupPresenter {
public:
    static constexpr const char* kTitle = "Restore Backup";
    static constexpr const char* kBackupLabel = "&Backup to restore:";

    // The dialog over the data folder's backups; none, after message 149, when there are none
    // (the dialog does not open).
    static std::optional<RestoreBackupPresenter> Open(const std::filesystem::path& dataFolder,
                                                      std::uint32_t capabilities);

    const std::vector<std::string>& Backups() const { return backups_; }
    std::size_t Chosen() const { return chosen_; }
    // Choosing a backup sets the switches from what it holds.
    void Choose(std::size_t index);
    const BackupSwitches& Switches() const { return switches_; }
    // A disabled switch stays off.
    void SetSwitch(std::size_t kind, bool on);

    std::filesystem::path Folder() const { return dataFolder_ / backups_.at(chosen_); }
    BackupKinds Kinds() const { return switches_.Chosen(); }

private:
    RestoreBackupPresenter(std::filesystem::path dataFolder, std::uint32_t capabilities,
                           std::vector<std::string> backups);

    std::filesystem::path dataFolder_;
    std::uint32_t capabilities_;
    std::vector<std::string> backups_;
    std::size_t chosen_ = 0;
    BackupSwitches switches_;
};

}  // namespace tonarch
