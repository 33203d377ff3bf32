/*
 * Compares two backup folders file by file. Each folder is read into a map keyed by the lowercased
 * file name, holding the name and fingerprint of the sound read from that file. The two maps are
 * then merged into a list of removed, changed and added entries, sorted by file name without
 * regard to case. A file with another extension, one that is not regular or too large, or one
 * whose bytes hold no sound never enters a map, so it counts as absent.
 */
#include "library/BackupDiff.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "library/SoundRecord.h"
#include "module/files/SysExFile.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

struct BackupObject {
    std::string file;
    std::string name;
    std::string fingerprint;
};

// Each byte passes through unsigned char because std::tolower is undefined for negative values.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The objects of a backup folder by the lowered name of their file.
std::map<std::string, BackupObject> ObjectsOf(const fs::path& folder) {
    std::map<std::string, BackupObject> objects;
    std::error_code error;
    // The walk ends at the first error from opening the folder or advancing through it, keeping
    // the objects found until then.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string ending = Lowered(it->path().extension().string());
        if ((ending != ".sysex" && ending != ".syx") || !it->is_regular_file(error) ||
            it->file_size(error) > kLargestSysExFile) {
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        if (const auto record = ReadSoundFromFile(bytes)) {
            const std::string file = it->path().filename().string();
            // Keying on the lowered name pairs "Preset1.SYX" in one folder with "preset1.syx" in
            // the other, while file keeps the spelling for display. Two files in one folder that
            // differ only in case share a key, and the one iterated last wins.
            objects[Lowered(file)] = {file, record->name, record->fingerprint};
        }
    }
    return objects;
}

}  // namespace

// kChanged, and any value outside the three cases, reaches the final return of "changed".
const char* BackupChangeWord(BackupChange::Kind change) {
    switch (change) {
        case BackupChange::Kind::kAdded:
            return "added";
        case BackupChange::Kind::kRemoved:
            return "removed";
        case BackupChange::Kind::kChanged:
            break;
    }
    return "changed";
}

std::vector<BackupChange> DiffBackups(const fs::path& first, const fs::path& second) {
    const auto before = ObjectsOf(first);
    const auto after = ObjectsOf(second);
    std::vector<BackupChange> changes;
    // A key missing from after is removed. A key present with another fingerprint or another name
    // is changed, and carries both names.
    for (const auto& [key, object] : before) {
        const auto now = after.find(key);
        if (now == after.end()) {
            changes.push_back({BackupChange::Kind::kRemoved, object.file, object.name, ""});
        } else if (now->second.fingerprint != object.fingerprint ||
                   now->second.name != object.name) {
            changes.push_back(
                {BackupChange::Kind::kChanged, object.file, object.name, now->second.name});
        }
    }
    for (const auto& [key, object] : after) {
        if (before.find(key) == before.end()) {
            changes.push_back({BackupChange::Kind::kAdded, object.file, "", object.name});
        }
    }
    // The lowered names order the result, so a removed "b.syx" and an added "a.syx" come out with
    // "a.syx" first.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const BackupChange& a, const BackupChange& b) {
                         return Lowered(a.file) < Lowered(b.file);
                     });
    return changes;
}

}  // namespace tonarch
