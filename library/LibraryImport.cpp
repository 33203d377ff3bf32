#include "library/LibraryImport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "module/files/BackupFolder.h"
#include "module/files/FolderListing.h"
#include "module/files/SysExFile.h"
#include "module/link/ModuleTexts.h"
#include "module/setup/SetupDumpLayout.h"
#include "music/MidiFileEvents.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/SysExFileWalk.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

bool IsSysExFile(const fs::path& path) {
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A bank recorded from a sequencer is kept as a standard MIDI file.
    return ending == ".syx" || ending == ".sysex" || ending == ".mid" || ending == ".midi";
}

// The number at the end of a backup file's name ("Preset12.sysex" is slot 12); nothing
// without one.
std::optional<int> SlotOfName(const fs::path& path) {
    const std::string stem = path.stem().string();
    std::size_t first = stem.size();
    while (first > 0 && std::isdigit(static_cast<unsigned char>(stem[first - 1])) != 0) {
        --first;
    }
    if (first == stem.size() || stem.size() - first > 6) {
        return std::nullopt;
    }
    return std::stoi(stem.substr(first));
}

// The file's SysEx bytes (a standard MIDI file's taken from its events, midi then set), when
// they are no more than a SysEx file the program reads.
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const fs::path& path, std::string& why,
                                                       bool& midi) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        why = error.message();
        return std::nullopt;
    }
    if (size > kLargestSysExMidiFile) {
        why = "larger than any dump";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        why = "it cannot be read";
        return std::nullopt;
    }
    midi = LooksLikeMidiFile(bytes);
    std::string problem;
    auto sysEx = SysExBytesOfFile(bytes, problem);
    if (!sysEx) {
        // A file of SysEx bytes fails only by its size; a MIDI file also by its events.
        why = problem == StringText(kTextFileTooLarge) ? "larger than any dump"
                                                       : "not a valid MIDI file: " + problem;
    }
    return sysEx;
}

// Why a file holds no object: damage, or nothing the library keeps.
std::string WhyNoSound(std::span<const std::uint8_t> bytes) {
    const SysExFileLayout layout = WalkSysExFile(bytes);
    if (!layout.damage.empty()) {
        return "damaged: a message is cut short";
    }
    if (layout.messages.empty()) {
        return "holds no SysEx message";
    }
    const auto first =
        bytes.subspan(layout.messages.front().offset, layout.messages.front().length);
    if (ParsePresetDumpHeader(first)) {
        return "damaged: the preset's blocks are missing, short or have wrong checksums";
    }
    if (const SetupDumpCheck setup = CheckSetupDump(first);
        setup.fault != SetupDumpFault::kNone && setup.fault != SetupDumpFault::kPrefix &&
        setup.fault != SetupDumpFault::kShorterThanHeader) {
        return "damaged: " + std::string(SetupDumpFaultText(setup.fault));
    }
    return "holds no whole preset, arp, setup or tuning";
}

// Whether a folder is a backup, looked at once for all its files.
class BackupFolders {
public:
    bool Holds(const fs::path& folder) {
        const auto known = known_.find(folder);
        if (known != known_.end()) {
            return known->second;
        }
        return known_[folder] = HoldsBackupMarker(folder);
    }

private:
    std::map<fs::path, bool> known_;
};

SoundPlace PlaceOf(const fs::path& file, const SoundRecord& record, const std::string& now,
                   BackupFolders& backups) {
    SoundPlace place;
    place.seen = now;
    const fs::path folder = file.parent_path();
    if (backups.Holds(folder)) {
        place.kind = "backup";
        place.location = folder.string();
        place.slot = SlotOfName(file).value_or(record.slot);
    } else {
        place.kind = "file";
        place.location = file.string();
    }
    return place;
}

// Every SysEx file under folder, at any depth (folders reached through a link are not entered);
// a folder that cannot be read is told in unreadable and the walk goes on with the others.
std::vector<fs::path> SysExFilesUnder(const fs::path& folder,
                                      std::vector<std::string>& unreadable) {
    std::vector<fs::path> files;
    std::vector<fs::path> folders = {folder};
    while (!folders.empty()) {
        const fs::path current = std::move(folders.back());
        folders.pop_back();
        FolderListing listing = ListFolder(current);
        if (!listing.error.empty()) {
            unreadable.push_back(std::move(listing.error));
        }
        for (const fs::directory_entry& entry : listing.entries) {
            std::error_code error;
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                folders.push_back(entry.path());
            } else if (entry.is_regular_file(error) && IsSysExFile(entry.path())) {
                files.push_back(entry.path());
            }
        }
    }
    // The same order on every file system, so that a repeated import names things alike.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ImportReport ImportFolder(Library& library, const fs::path& folder, const std::string& now) {
    ImportReport report;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        report.ok = false;
        report.error = folder.string() + " is no folder";
        return report;
    }
    BackupFolders backups;
    for (const fs::path& file : SysExFilesUnder(folder, report.unreadableFolders)) {
        ++report.files;
        std::string why;
        bool midi = false;
        const auto bytes = ReadSmallFile(file, why, midi);
        if (midi && bytes && bytes->empty()) {
            continue;  // a song without SysEx, as most in a music folder are: nothing to import
        }
        const std::vector<SoundRecord> records =
            bytes ? ReadSoundsFromFile(*bytes) : std::vector<SoundRecord>();
        if (records.empty()) {
            report.skipped.push_back({file.string(), bytes ? WhyNoSound(*bytes) : why});
            continue;
        }
        for (const SoundRecord& record : records) {
            const auto added = library.Add(record, PlaceOf(file, record, now, backups));
            if (!added) {
                report.ok = false;
                report.error = "the library could not store " + file.string() + ": " +
                               library.Database().LastError();
                return report;
            }
            ++(added->isNew ? report.newSounds : report.seenAgain);
        }
    }
    return report;
}

}  // namespace tonarch
