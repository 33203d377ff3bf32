/*
 * Checks and lists backup folders inside a data folder, and writes a backup so that it shows only
 * once it is complete. Restore finds a backup only by its marker file, which is looked up without
 * regard to case; ListBackups, HoldsFilesButNoBackup and Commit all reach it through
 * HoldsBackupMarker, FindFileIgnoringCase and ListFolder. A PartialBackupFolder is used in order:
 * Begin makes the hidden ".NAME.partial" sibling, the caller writes into Path(), and Commit puts
 * it in place. The destructor removes the hidden folder unless Commit succeeded or Keep was
 * called.
 */
#include "module/files/BackupFolder.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "module/files/FolderListing.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

// Only these six ASCII white-space characters count, whatever the locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Lengths must match first; each byte goes to tolower through unsigned char, so that bytes above
// 0x7F are valid arguments.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The target's own name, also when it was given with a closing separator.
fs::path WithoutClosingSeparator(fs::path target) {
    // E.g. "Backups/Mine/" has an empty filename and becomes "Backups/Mine"; a root such as "/" is
    // its own parent and stays as it is.
    if (!target.has_filename() && target.has_parent_path() && target != target.root_path()) {
        target = target.parent_path();
    }
    return target;
}

// E.g. "Backups/Mine" with ".partial" gives "Backups/.Mine.partial".
fs::path HiddenSibling(const fs::path& target, std::string_view ending) {
    return target.parent_path() / ("." + target.filename().string() + std::string(ending));
}

// Adds a folder's read failure to what the caller is told, one failure a line.
void TellFolderUnreadable(const std::string& error, std::string* unreadable) {
    // A null unreadable or an empty error adds nothing; "a" and then "b" gives "a\nb".
    if (unreadable != nullptr && !error.empty()) {
        *unreadable += unreadable->empty() ? error : "\n" + error;
    }
}

}  // namespace

std::optional<std::string> CheckedBackupName(std::string_view typed) {
    // first is the first non-blank character and last is one past the last; an empty or all-blank
    // input leaves first at or past last. E.g. "  Mine " gives "Mine".
    const auto first = std::find_if_not(typed.begin(), typed.end(), IsBlank);
    const auto last = std::find_if_not(typed.rbegin(), typed.rend(), IsBlank).base();
    if (first >= last) {
        return std::nullopt;
    }
    std::string name(first, last);
    // A name beginning with a dot would be hidden, and hidden folders are where a backup is
    // written before it is complete: the restore list never shows one (".", ".." included).
    if (name.front() == '.') {
        return std::nullopt;
    }
    // Bytes above 0x7F pass, so names in UTF-8 are kept; only separators and control bytes are
    // refused.
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
    }
    return name;
}

std::optional<fs::path> FindFileIgnoringCase(const fs::path& folder, std::string_view name,
                                             std::string* unreadable) {
    std::error_code error;
    const fs::path exact = folder / std::string(name);
    // The exact name is tried first, so the usual case needs no listing; the error_code overload
    // keeps a failed status from throwing.
    if (fs::is_regular_file(exact, error)) {
        return exact;
    }
    // A read failure is told only when no file matched; a folder that is not there counts as
    // missing, not unreadable, and tells nothing.
    const FolderListing listing = ListFolder(folder);
    for (const fs::directory_entry& entry : listing.entries) {
        if (SameIgnoringCase(entry.path().filename().string(), name) &&
            entry.is_regular_file(error)) {
            return entry.path();
        }
    }
    TellFolderUnreadable(listing.error, unreadable);
    return std::nullopt;
}

bool HoldsBackupMarker(const fs::path& folder, std::string* unreadable) {
    return FindFileIgnoringCase(folder, kBackupMarkerName, unreadable).has_value();
}

// A folder that is missing or empty, or whose emptiness cannot be checked, gives false.
bool HoldsFilesButNoBackup(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && !fs::is_empty(folder, error) && !error &&
           !HoldsBackupMarker(folder);
}

bool IsBackupFileName(std::string_view name) {
    if (SameIgnoringCase(name, kBackupMarkerName) || SameIgnoringCase(name, "BankMap.sysex")) {
        return true;
    }
    constexpr std::string_view kEnding = ".sysex";
    // ".sysex" alone is refused, as it has no stem.
    if (name.size() <= kEnding.size() ||
        !SameIgnoringCase(name.substr(name.size() - kEnding.size()), kEnding)) {
        return false;
    }
    // A kind's word and the object's number.
    const std::string_view stem = name.substr(0, name.size() - kEnding.size());
    // When the stem is all digits, find_last_not_of gives npos and npos + 1 wraps to 0, leaving an
    // empty kind that matches no word. E.g. "Preset511" gives 6 and the kind "Preset"; "Preset"
    // with no digits gives numberAt == size.
    const std::size_t numberAt = stem.find_last_not_of("0123456789") + 1;
    if (numberAt == stem.size()) {
        return false;
    }
    const std::string_view kind = stem.substr(0, numberAt);
    for (const std::string_view word : {"Setup", "Preset", "Arp", "Tuning"}) {
        if (SameIgnoringCase(kind, word)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> ListBackups(const fs::path& dataFolder, std::string* unreadable) {
    std::vector<std::string> names;
    const FolderListing listing = ListFolder(dataFolder);
    TellFolderUnreadable(listing.error, unreadable);
    for (const fs::directory_entry& entry : listing.entries) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        // The hidden ".partial" and ".replaced" folders are skipped, as is any entry whose type
        // cannot be read.
        if (name.empty() || name.front() == '.' || !entry.is_directory(kind)) {
            continue;
        }
        if (HoldsBackupMarker(entry.path(), unreadable)) {
            names.push_back(name);
        }
    }
    return names;
}

// target_ is declared before partial_, so it is already trimmed when PathFor builds the hidden
// path from it.
PartialBackupFolder::PartialBackupFolder(fs::path target)
    : target_(WithoutClosingSeparator(std::move(target))), partial_(PathFor(target_)) {}

fs::path PartialBackupFolder::PathFor(const fs::path& target) {
    return HiddenSibling(WithoutClosingSeparator(target), ".partial");
}

PartialBackupFolder::~PartialBackupFolder() {
    if (!committed_ && !kept_) {
        std::error_code error;
        fs::remove_all(partial_, error);
    }
}

bool PartialBackupFolder::Begin(std::string& error) {
    std::error_code code;
    // What an earlier run left is cleared first; create_directory returns false without an error
    // when the folder already exists, hence that message.
    fs::remove_all(partial_, code);
    if (!target_.parent_path().empty()) {
        fs::create_directories(target_.parent_path(), code);
    }
    if (!fs::create_directory(partial_, code)) {
        error = code ? code.message() : "the folder exists";
        return false;
    }
    return true;
}

bool PartialBackupFolder::Commit(std::string& error) {
    std::error_code code;
    const fs::file_status status = fs::status(target_, code);
    // Nothing at the target: one rename puts the whole backup in place.
    if (!fs::exists(status)) {
        fs::rename(partial_, target_, code);
        if (code) {
            error = code.message();
            return false;
        }
        committed_ = true;
        return true;
    }
    if (!fs::is_directory(status)) {
        error = "a file of that name is in the way";
        return false;
    }
    std::string unreadable;
    // A target that cannot be read is left alone rather than written into; a readable one without
    // a marker takes the files one by one.
    if (!HoldsBackupMarker(target_, &unreadable)) {
        if (!unreadable.empty()) {
            error = unreadable;
            return false;
        }
        return MoveFilesInto(error);
    }
    // The older backup steps aside and goes only once the new one is in its place; what it
    // held besides a backup's files (the user's) moves into the new one. An earlier run that
    // could not move all of it left it aside: that goes into the older backup first.
    const fs::path replaced = HiddenSibling(target_, ".replaced");
    // A ".replaced" folder left by an earlier run first gives its user files to the backup now at
    // the target, the older one, so that they are not removed with it.
    if (fs::exists(replaced, code) && !KeepOtherFiles(replaced, error)) {
        return false;
    }
    fs::remove_all(replaced, code);
    // From here on the target path is free; if the next rename fails, the older backup is renamed
    // back.
    fs::rename(target_, replaced, code);
    if (code) {
        error = code.message();
        return false;
    }
    fs::rename(partial_, target_, code);
    if (code) {
        error = code.message();
        std::error_code back;
        fs::rename(replaced, target_, back);
        return false;
    }
    committed_ = true;
    if (!KeepOtherFiles(replaced, error)) {
        // What could not be moved stays in the hidden folder rather than going with it.
        return false;
    }
    // The older backup is removed only once every file of the user's has moved out of it.
    fs::remove_all(replaced, code);
    return true;
}

bool PartialBackupFolder::KeepOtherFiles(const fs::path& replaced, std::string& error) {
    std::vector<fs::path> others;
    const FolderListing listing = ListFolder(replaced);
    if (!listing.error.empty()) {
        error = listing.error;
        return false;
    }
    for (const fs::directory_entry& entry : listing.entries) {
        if (!IsBackupFileName(entry.path().filename().string())) {
            others.push_back(entry.path());
        }
    }
    std::error_code code;
    for (const fs::path& other : others) {
        // Nothing of the user's is replaced on the way.
        if (fs::exists(fs::symlink_status(target_ / other.filename(), code))) {
            code = std::make_error_code(std::errc::file_exists);
        } else {
            fs::rename(other, target_ / other.filename(), code);
        }
        if (code) {
            error = Format("%s stays in %s: %s", other.filename().string(), replaced.string(),
                           code.message());
            return false;
        }
    }
    return true;
}

bool PartialBackupFolder::MoveFilesInto(std::string& error) {
    std::vector<fs::path> files;
    std::error_code code;
    const FolderListing listing = ListFolder(partial_);
    if (!listing.error.empty() || listing.missing) {
        error = listing.missing ? "the backup's files are gone" : listing.error;
        return false;
    }
    for (const fs::directory_entry& entry : listing.entries) {
        files.push_back(entry.path());
    }
    // The marker last: until it is there, the folder is no backup.
    std::stable_partition(files.begin(), files.end(), [](const fs::path& file) {
        return !SameIgnoringCase(file.filename().string(), kBackupMarkerName);
    });
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        // A file of the same name in another case would be found instead of this one.
        while (const auto other = FindFileIgnoringCase(target_, name)) {
            if (other->filename() == name || !fs::remove(*other, code)) {
                break;
            }
        }
        fs::rename(file, target_ / name, code);
        if (code) {
            error = code.message();
            return false;
        }
    }
    // The destructor then leaves the folder alone; emptying partial_ is best effort, as the backup
    // is already in place.
    committed_ = true;
    fs::remove_all(partial_, code);
    return true;
}

}  // namespace tonarch
