#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tonarch {

// How a backup or restore ended, as its end message tells it.
struct BackupJobEnd {
    bool isBackup = true;
    // The run went through (ModuleBackup::BackupModule's answer).
    bool done = false;
    // The user's Cancel stopped it between objects.
    bool cancelled = false;
    int objectsDone = 0;
    int objects = 0;
    std::filesystem::path folder;
    std::uint32_t elapsedMs = 0;
    // The run's own texts: where and why it stopped, and what it could not put back (and where
    // it kept the user's copies).
    std::string stopWarning;
    std::string putBackNotice;
};

// "Backed up 690 objects into ~/Documents/Tonarch/Before the gig in 5 min 12 s", "Restored ...
// from ...", or why it stopped and what became of the module's current setup and edit preset.
std::string BackupJobEndText(const BackupJobEnd& end);

// How a configuration cache build the user cancelled left things.
struct CacheBuildEnd {
    int objectsDone = 0;
    int objects = 0;
    // The build was part of a connection, which a build that did not finish abandons.
    bool atConnection = true;
};
std::string CacheBuildCancelledText(const CacheBuildEnd& end);
// The status line after a build: "Configuration cache built in 2 min 3 s".
std::string CacheBuiltText(std::uint32_t elapsedMs);

// "about 4 min left" for a number of milliseconds still to go: seconds (in fives) under a
// minute, whole minutes under an hour, hours and minutes after.
std::string TimeLeftText(std::uint32_t ms);
// "5 min 12 s", "48 s", "1 h 2 min".
std::string DurationText(std::uint32_t ms);
// A folder as the user knows it: "~/Documents/Tonarch/Before the gig" under the home folder.
std::string FolderText(const std::filesystem::path& folder);

}  // namespace tonarch
