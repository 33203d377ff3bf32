#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// The file that marks a folder as a complete backup; restore finds backups only by it.
inline constexpr std::string_view kBackupMarkerName = "TonarchBackup.txt";

// A backup's name as the user typed it, trimmed of white space at both ends; nothing when it
// is empty, begins with a dot (hidden, as a backup is while it is written; "." and ".." too), or
// holds a path separator or a control character (it names one folder
// inside the data folder, never another place).
std::optional<std::string> CheckedBackupName(std::string_view typed);

// The file of folder whose name is name without regard to case (a backup copied through a
// system that changed the case still restores); nothing when there is none. A folder that cannot
// be read is logged and, with unreadable given, told there (a line for each such folder).
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name,
                                                          std::string* unreadable = nullptr);

// Whether folder holds the marker (in any case); a folder that cannot be read as above.
bool HoldsBackupMarker(const std::filesystem::path& folder, std::string* unreadable = nullptr);

// Whether folder is a folder that holds something but not the marker: a backup into it would
// write among files of the user's own.
bool HoldsFilesButNoBackup(const std::filesystem::path& folder);

// Whether a backup writes files of this name (in any case): "Setup3.sysex", "Preset511.sysex",
// "Arp0.sysex", "Tuning11.sysex", "BankMap.sysex" and the marker.
bool IsBackupFileName(std::string_view name);

// The backups in the data folder: the names of its sub-folders (not beginning with ".") that
// hold the marker, in the order the file system lists them. The data folder or a sub-folder that
// cannot be read is logged and, with unreadable given, told there.
std::vector<std::string> ListBackups(const std::filesystem::path& dataFolder,
                                     std::string* unreadable = nullptr);

// A backup is written into a hidden sibling of its folder and moved into place only when it is
// complete, so that a failed backup never looks complete and an older backup of the same name
// stays whole until the new one is ready.
class PartialBackupFolder {
public:
    explicit PartialBackupFolder(std::filesystem::path target);
    // The hidden folder of target's backup (".NAME.partial" beside it), touching nothing.
    static std::filesystem::path PathFor(const std::filesystem::path& target);
    // Removes what is left of an unfinished backup.
    ~PartialBackupFolder();
    PartialBackupFolder(const PartialBackupFolder&) = delete;
    PartialBackupFolder& operator=(const PartialBackupFolder&) = delete;

    // Makes the hidden folder afresh (".NAME.partial" beside the target). False, with error set,
    // when it cannot be made.
    bool Begin(std::string& error);
    const std::filesystem::path& Path() const { return partial_; }
    const std::filesystem::path& Target() const { return target_; }

    // Moves the finished backup into place. An older backup there is replaced (it stays whole
    // until the new one is in place), keeping what it held besides a backup's files; a folder
    // there that is no backup keeps its other files and takes the backup's files one by one, the
    // marker last, replacing only files of the same names (in any case). False, with error set,
    // when the backup could not be put in place; an older backup is then left as it was.
    bool Commit(std::string& error);
    // Leaves the hidden folder in place when this ends: it holds what the user still needs.
    void Keep() { kept_ = true; }

private:
    bool MoveFilesInto(std::string& error);
    // Moves what the older backup held besides a backup's files into the new one.
    bool KeepOtherFiles(const std::filesystem::path& replaced, std::string& error);

    std::filesystem::path target_;
    std::filesystem::path partial_;
    bool committed_ = false;
    bool kept_ = false;
};

}  // namespace tonarch
