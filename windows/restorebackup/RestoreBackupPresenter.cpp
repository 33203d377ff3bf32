/*
 * Lists a data folder's backups sorted by name and keeps which one is chosen, along with its
 * switches. Choosing a backup rebuilds the switches from the capabilities and that backup's
 * folder; SetSwitch then only changes enabled ones.
 */
#include "windows/restorebackup/RestoreBackupPresenter.h"

#include <algorithm>

namespace tonarch {

std::optional<RestoreBackupPresenter> RestoreBackupPresenter::Open(
    const std::filesystem::path& dataFolder, std::uint32_t capabilities) {
    std::optional<std::vector<std::string>> backups = RestoreDialogChoices(dataFolder);
    if (!backups) {
        return std::nullopt;
    }
    // By name: the order the file system lists them in means nothing to the user.
    std::sort(backups->begin(), backups->end());
    return RestoreBackupPresenter(dataFolder, capabilities, std::move(*backups));
}

RestoreBackupPresenter::RestoreBackupPresenter(std::filesystem::path dataFolder,
                                               std::uint32_t capabilities,
                                               std::vector<std::string> backups)
    : dataFolder_(std::move(dataFolder)),
      capabilities_(capabilities),
      backups_(std::move(backups)) {
    // Fills the switches from the first backup by name.
    Choose(0);
}

void RestoreBackupPresenter::Choose(std::size_t index) {
    // An out-of-range index changes neither the choice nor the switches.
    if (index >= backups_.size()) {
        return;
    }
    chosen_ = index;
    // The switches are rebuilt from scratch, so earlier SetSwitch changes are lost.
    switches_ = RestoreDialogSwitches(capabilities_, Folder());
}

void RestoreBackupPresenter::SetSwitch(std::size_t kind, bool on) {
    // Unknown or disabled kinds are ignored.
    if (kind < switches_.kinds.size() && switches_.kinds[kind].enabled) {
        switches_.kinds[kind].on = on;
    }
}

}  // namespace tonarch
