#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "module/librarian/backup/BackupDialogs.h"

namespace tonarch {

// "Backup Module" without its window: the backup's name, the five kinds by the module's
// capabilities, and OK, which asks before a backup of that name is overwritten.
class BackupModulePresenter {
public:
    static constexpr const char* kTitle = "Backup Module";
    static constexpr const char* kNameLabel = "Name of Backup:";

    BackupModulePresenter(std::filesystem::path dataFolder, std::uint32_t capabilities);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Why the name cannot name a backup; empty when it can (OK is enabled only then).
    std::string NameProblem() const;
    bool OkEnabled() const { return NameProblem().empty(); }

    const BackupSwitches& Switches() const { return switches_; }
    // A disabled switch stays off.
    void SetSwitch(std::size_t kind, bool on);

    // OK: true when the dialog closes with a folder to back up into; false keeps it open (a
    // refused name, or No to overwriting a backup or to writing into a folder of other files).
    bool Accept();
    const std::filesystem::path& Folder() const { return folder_; }
    BackupKinds Kinds() const { return switches_.Chosen(); }
    // Whether the user agreed to write into a folder of other files.
    ModuleBackup::Into Into() const { return into_; }

private:
    std::filesystem::path dataFolder_;
    std::string name_;
    BackupSwitches switches_;
    std::filesystem::path folder_;
    ModuleBackup::Into into_ = ModuleBackup::Into::kEmptyOrBackup;
};

}  // namespace tonarch
