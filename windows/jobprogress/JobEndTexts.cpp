/*
 * Turns how a backup, restore or cache build ended into the user's texts. Durations are rounded to
 * the nearest second and time left is rounded up. Folders under the home folder are shown with
 * "~".
 */
#include "windows/jobprogress/JobEndTexts.h"

#include <algorithm>

#include "module/link/ModuleTexts.h"
#include "platform/files/Folders.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr std::uint32_t kSecondMs = 1000;
constexpr std::uint32_t kMinuteS = 60;
constexpr std::uint32_t kHourS = 60 * kMinuteS;
// Under a minute the time left goes in fives: it is only an estimate.
constexpr std::uint32_t kSecondsStep = 5;

// The run gives a notice only when something could not be put back. Otherwise this standard
// sentence is used.
std::string PutBackText(const BackupJobEnd& end) {
    return end.putBackNotice.empty()
               ? std::string("The module's current setup and edit preset were put back.")
               : end.putBackNotice;
}

}  // namespace

std::string BackupJobEndText(const BackupJobEnd& end) {
    const std::string folder = FolderText(end.folder);
    // done is checked before cancelled, so a run marked both reads as finished.
    if (end.done) {
        return end.isBackup ? Format("Backed up %d objects into %s in %s", end.objectsDone, folder,
                                     DurationText(end.elapsedMs))
                            : Format("Restored %d objects from %s in %s", end.objectsDone, folder,
                                     DurationText(end.elapsedMs));
    }
    if (end.cancelled) {
        // A backup is moved into place only when complete; a restore has replaced the objects
        // it reached.
        const std::string what =
            end.isBackup
                ? Format("Backup cancelled after %d of %d objects: nothing was written into %s.",
                         end.objectsDone, end.objects, folder)
                : Format(
                      "Restore cancelled after %d of %d objects: those now hold what %s "
                      "holds, and the others are as they were.",
                      end.objectsDone, end.objects, folder);
        return what + "\n\n" + PutBackText(end);
    }
    // A failure gets the string table's text, then the run's stop warning and put-back notice when
    // present, each after a blank line.
    std::string text = StringText(end.isBackup ? kTextBackupFailed : kTextRestoreFailed);
    if (!end.stopWarning.empty()) {
        text += "\n\n" + end.stopWarning;
    }
    if (!end.putBackNotice.empty()) {
        text += "\n\n" + end.putBackNotice;
    }
    return text;
}

std::string CacheBuildCancelledText(const CacheBuildEnd& end) {
    const std::string what =
        Format("Building the configuration cache was cancelled after %d of %d names and ranges",
               end.objectsDone, end.objects);
    // A build during a connection leaves no cache file, so the text says it will be built again
    // next time.
    if (end.atConnection) {
        return what +
               ", and no cache file was written.\n\nTonarch is not connected to the module "
               "now; it builds the cache again at the next connection.";
    }
    return what + "; the cache file is as it was.";
}

std::string CacheBuiltText(std::uint32_t elapsedMs) {
    return Format("Configuration cache built in %s", DurationText(elapsedMs));
}

std::string DurationText(std::uint32_t ms) {
    // Rounds to the nearest second, so 1499 ms gives 1 s and 1500 ms gives 2 s. For example,
    // 312000 ms is 312 s, which gives "5 min 12 s".
    const std::uint32_t seconds = (ms + kSecondMs / 2) / kSecondMs;
    if (seconds < kMinuteS) {
        return Format("%u s", seconds);
    }
    if (seconds < kHourS) {
        return Format("%u min %u s", seconds / kMinuteS, seconds % kMinuteS);
    }
    // Past an hour the seconds are dropped: 3720 s gives "1 h 2 min".
    return Format("%u h %u min", seconds / kHourS, (seconds % kHourS) / kMinuteS);
}

std::string FolderText(const std::filesystem::path& folder) {
    std::string home = HomeFolder().lexically_normal().string();
    // Trailing slashes are trimmed so that a home of "/home/u/" still matches, while "/" itself is
    // kept and then never shortened.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    const std::string path = folder.lexically_normal().string();
    if (!home.empty() && home != "/" && path.size() > home.size() &&
        path.compare(0, home.size(), home) == 0 && path[home.size()] == '/') {
        return "~" + path.substr(home.size());
    }
    return path;
}

std::string TimeLeftText(std::uint32_t ms) {
    // Rounds up, so 1 ms still counts as 1 s.
    const std::uint32_t seconds = (ms + kSecondMs - 1) / kSecondMs;
    if (seconds < kMinuteS) {
        const std::uint32_t rounded =
            std::max(kSecondsStep, (seconds + kSecondsStep - 1) / kSecondsStep * kSecondsStep);
        return rounded >= kMinuteS ? "about 1 min left" : Format("about %u s left", rounded);
    }
    // Minutes round to the nearest: 89 s gives 1 min and 90 s gives 2 min.
    const std::uint32_t minutes = (seconds + kMinuteS / 2) / kMinuteS;
    if (minutes < 60) {
        return Format("about %u min left", minutes);
    }
    // Hours and minutes come from the seconds, not from the rounded minutes: 7500 s gives "about 2
    // h 5 min left".
    return Format("about %u h %u min left", seconds / kHourS, (seconds % kHourS) / kMinuteS);
}

}  // namespace tonarch
