/*
 * Holds the Backup Module dialog's state: the typed name, the kind switches derived from the
 * module's capabilities, and the folder and Into answer that AcceptBackupDialog returns on OK. The
 * folder and Into answer are kept only when the dialog closes with a folder.
 */
#include "windows/backupmodule/BackupModulePresenter.h"

#include <algorithm>

#include "module/files/BackupFolder.h"

namespace tonarch {

BackupModulePresenter::BackupModulePresenter(std::filesystem::path dataFolder,
                                             std::uint32_t capabilities)
    : dataFolder_(std::move(dataFolder)), switches_(BackupDialogSwitches(capabilities)) {}

std::string BackupModulePresenter::NameProblem() const {
    if (CheckedBackupName(name_)) {
        return {};
    }
    // Reached only when CheckedBackupName refused the name. The checks run in order, so an
    // all-blank name is reported as empty before any other problem, and a name that passes all
    // three checks gets the control-character message.
    const std::size_t first = name_.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) {
        return "Type a name for the backup.";
    }
    if (name_[first] == '.') {
        return "A backup's name cannot begin with a dot.";
    }
    if (name_.find_first_of("/\\") != std::string::npos) {
        return "A backup's name cannot hold a slash.";
    }
    return "A backup's name cannot hold control characters.";
}

// An out-of-range kind or a disabled switch is ignored, so the switch keeps its current value.
void BackupModulePresenter::SetSwitch(std::size_t kind, bool on) {
    if (kind < switches_.kinds.size() && switches_.kinds[kind].enabled) {
        switches_.kinds[kind].on = on;
    }
}

// Folder and Into are overwritten only on success; a refusal leaves both as they were.
bool BackupModulePresenter::Accept() {
    const BackupDialogAnswer answer = AcceptBackupDialog(dataFolder_, name_);
    if (!answer.closes || !answer.folder) {
        return false;
    }
    folder_ = *answer.folder;
    into_ = answer.into;
    return true;
}

}  // namespace tonarch
