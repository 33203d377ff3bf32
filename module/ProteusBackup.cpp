// The module object's backup and restore: its part ModuleBackup does the work.
#include "module/Proteus.h"

namespace tonarch {

bool Proteus::BackupModule(const std::filesystem::path& folder, bool isBackup, bool setups,
                           bool presets, bool arps, bool tunings, bool bankMap) {
    return backup_.Run(folder, isBackup, BackupKinds{setups, presets, arps, tunings, bankMap});
}

}  // namespace tonarch
