/*
 * Compares two backup folders file by file. Each folder's .sysex and .syx files are read into a
 * map keyed by lowered file name, and each file yields either an object's name and fingerprint or
 * a reason it holds none. DiffBackups walks the first map against the second, then the second's
 * files the first lacks, and sorts the result by lowered name. A file that either side cannot
 * compare is reported as not compared, never as added, removed or changed.
 */
#include "library/compare/BackupDiff.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "library/sounds/SoundRecord.h"
#include "module/files/FolderListing.h"
#include "module/files/SysExFile.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFileWalk.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

// What one backup's file holds: an object, or why it holds none the diff can compare.
struct BackupFileContent {
    std::string file;
    std::string name;
    std::string fingerprint;
    std::string unknown;  // set when it holds no object
};

std::string LoweredName(std::string text) {
    // Lowers byte by byte; the cast to unsigned char keeps bytes above 127 from reaching tolower
    // as negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Why bytes that are no library object hold nothing to compare.
std::string WhyNotCompared(std::span<const std::uint8_t> bytes) {
    const SysExFileLayout layout = WalkSysExFile(bytes);
    // A damaged walk or one with no messages is reported before any message byte is read, and an
    // empty message list wins over damage.
    if (!layout.damage.empty() || layout.messages.empty()) {
        return layout.messages.empty() ? "it holds no SysEx message" : "it is damaged";
    }
    const auto first =
        bytes.subspan(layout.messages.front().offset, layout.messages.front().length);
    // The length test keeps byte 5 inside the message; bytes 1, 2 and 4 must match the module's
    // header before byte 5 is taken as a command.
    const bool module = first.size() > 6 && first[1] == SysExByte::kManufacturer &&
                        first[2] == SysExByte::kFamily && first[4] == SysExByte::kEditorByte;
    if (module && first[5] == ProteusCommand::kBankMap) {
        return "a bank map, which the diff does not compare";
    }
    return "no preset, arp, setup or tuning the diff knows (or a damaged one)";
}

BackupFileContent ReadBackupFile(const fs::directory_entry& entry) {
    BackupFileContent content{entry.path().filename().string(), "", "", ""};
    std::error_code error;
    // file_size reports failure through error. The size is checked before any reading, and an
    // error wins the message when both apply.
    if (entry.file_size(error) > kLargestSysExFile || error) {
        content.unknown = error ? "it cannot be read: " + error.message() : "larger than any dump";
        return content;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        content.unknown = "it cannot be read";
    } else if (const auto record = ReadSoundFromFile(bytes)) {
        content.name = record->name;
        content.fingerprint = record->fingerprint;
    } else {
        content.unknown = WhyNotCompared(bytes);
    }
    return content;
}

// The SysEx files of a backup folder by their lowered names.
std::map<std::string, BackupFileContent> FilesOf(const fs::path& folder, std::string& error) {
    std::map<std::string, BackupFileContent> files;
    const FolderListing listing = ListFolder(folder);
    error = listing.error;
    for (const fs::directory_entry& entry : listing.entries) {
        const std::string ending = LoweredName(entry.path().extension().string());
        std::error_code kind;
        // The extension is matched without regard to case, and an entry whose type cannot be
        // checked is skipped.
        if ((ending == ".sysex" || ending == ".syx") && entry.is_regular_file(kind)) {
            BackupFileContent content = ReadBackupFile(entry);
            // Two names that differ only in case share a key, and the one listed later replaces
            // the earlier.
            files[LoweredName(content.file)] = std::move(content);
        }
    }
    return files;
}

// Why a file that one backup or both hold was not compared: the same reason once, else each
// backup's own.
std::string NotComparedReason(const BackupFileContent* before, const BackupFileContent* after) {
    const std::string first = before != nullptr ? before->unknown : "";
    const std::string second = after != nullptr ? after->unknown : "";
    // For example, "it is damaged" in both backups gives it once, a reason in only one backup is
    // returned alone, and two different reasons are both named.
    if (first == second || second.empty()) {
        return first;
    }
    if (first.empty()) {
        return second;
    }
    return "in the first backup " + first + "; in the second " + second;
}

}  // namespace

const char* BackupChangeWord(BackupChange::Kind change) {
    switch (change) {
        case BackupChange::Kind::kAdded:
            return "added";
        case BackupChange::Kind::kRemoved:
            return "removed";
        case BackupChange::Kind::kNotCompared:
            return "not compared";
        case BackupChange::Kind::kChanged:
            // kChanged falls through to the shared return, as does any other value.
            break;
    }
    return "changed";
}

BackupDiff DiffBackups(const fs::path& first, const fs::path& second) {
    BackupDiff diff;
    std::string firstError;
    std::string secondError;
    const auto before = FilesOf(first, firstError);
    const auto after = FilesOf(second, secondError);
    if (!firstError.empty() || !secondError.empty()) {
        // A listing failure in either folder stops the diff; when both fail, the first folder's
        // error is given.
        diff.error = firstError.empty() ? secondError : firstError;
        return diff;
    }
    std::vector<BackupChange>& changes = diff.changes;
    for (const auto& [key, object] : before) {
        const auto now = after.find(key);
        const BackupFileContent* later = now != after.end() ? &now->second : nullptr;
        // A reason on either side takes precedence, so a file that can be read in only one backup
        // is never called added, removed or changed.
        if (!object.unknown.empty() || (later != nullptr && !later->unknown.empty())) {
            changes.push_back({BackupChange::Kind::kNotCompared, object.file, object.name,
                               later != nullptr ? later->name : "",
                               NotComparedReason(&object, later)});
        } else if (later == nullptr) {
            changes.push_back({BackupChange::Kind::kRemoved, object.file, object.name, "", ""});
        } else if (later->fingerprint != object.fingerprint || later->name != object.name) {
            changes.push_back(
                {BackupChange::Kind::kChanged, object.file, object.name, later->name, ""});
        }
    }
    for (const auto& [key, object] : after) {
        if (before.find(key) != before.end()) {
            continue;
        }
        if (!object.unknown.empty()) {
            changes.push_back({BackupChange::Kind::kNotCompared, object.file, "", "",
                               NotComparedReason(nullptr, &object)});
        } else {
            changes.push_back({BackupChange::Kind::kAdded, object.file, "", object.name, ""});
        }
    }
    // Each pass comes out in key order; the sort merges the two passes into one name order.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const BackupChange& a, const BackupChange& b) {
                         return LoweredName(a.file) < LoweredName(b.file);
                     });
    return diff;
}

}  // namespace tonarch
