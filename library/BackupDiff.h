#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonarch {

// One object by which two backups differ, by its file (its kind and slot).
struct BackupChange {
    enum class Kind { kAdded, kRemoved, kChanged };
    Kind change = Kind::kChanged;
    std::string file;    // the file's name in the backups ("Preset12.sysex")
    std::string before;  // the object's name in the first backup; empty when added
    std::string after;   // and in the second; empty when removed
};
const char* BackupChangeWord(BackupChange::Kind change);

// What the second backup differs from the first in, file by file (names compared without regard
// to case, in name order): objects added, removed, and changed (another sound or another name).
// Files that hold no object (damaged ones too) count as absent.
std::vector<BackupChange> DiffBackups(const std::filesystem::path& first,
                                      const std::filesystem::path& second);

}  // namespace tonarch
