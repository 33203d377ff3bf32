#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonarch {

// One file by which two backups differ (its kind and slot), or one the diff could not compare.
struct BackupChange {
    enum class Kind { kAdded, kRemoved, kChanged, kNotCompared };
    Kind change = Kind::kChanged;
    std::string file;    // the file's name in the backups ("Preset12.sysex")
    std::string before;  // the object's name in the first backup; empty when added
    std::string after;   // and in the second; empty when removed
    std::string reason;  // kNotCompared: why ("a bank map, which the diff does not compare")
};
const char* BackupChangeWord(BackupChange::Kind change);

struct BackupDiff {
    std::vector<BackupChange> changes;
    // A backup folder that cannot be read: nothing was compared.
    std::string error;
};

// What the second backup differs from the first in, file by file (names compared without regard
// to case, in name order): objects added, removed, and changed (another sound or another name).
// A SysEx file that holds no preset, arp, setup or tuning the library reads (a bank map, a
// damaged file, one that cannot be read) is never passed over in silence: it is named as not
// compared, with the reason in each backup that holds it.
BackupDiff DiffBackups(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace tonarch
