/*
 * Keeps the module's current setup and edit preset on disk while a job changes the module. Begin
 * makes a time-named folder under Kept and holds an exclusive flock on it for as long as the
 * object lives. Write stores the SysEx copies and then the note. SetFailure rewrites that note
 * with the reason, Remove deletes the folder once the copies are put back, and the destructor
 * deletes a folder that never got its note. At a later start, Notes reads the notes of folders no
 * running job holds.
 */
#include "module/librarian/backup/KeptPutBack.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "module/files/FolderListing.h"
#include "module/files/SysExFile.h"
#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

// The local time: "2026-12-13 19:05:09", or for a folder's name "2026-12-13_190509".
std::string LocalTimeText(std::time_t when, bool forFolderName) {
    // tm_year counts from 1900 and tm_mon from 0, so tm_year 126 and tm_mon 11 print as 2026-12.
    std::tm local{};
    localtime_r(&when, &local);
    return forFolderName
               ? Format("%04d-%02d-%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec)
               : Format("%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// A path as one word of a shell command: quoted when it holds anything a shell would split or
// expand, so that the command can be pasted as it stands.
std::string ShellWord(const fs::path& path) {
    const std::string text = path.string();
    // Only letters, digits and the listed signs pass unquoted; an empty path is never plain, so it
    // becomes ''.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::strchr("/._-+,:@%=", c) != nullptr;
    });
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

UniqueFd OpenFolder(const fs::path& folder) {
    return UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A running job holds its folder locked (the lock goes with the program that holds it).
bool HeldByARunningJob(const fs::path& folder) {
    const UniqueFd fd = OpenFolder(folder);
    if (!fd.IsOpen()) {
        return false;
    }
    // The shared lock fails with EWOULDBLOCK only while another holder has the exclusive lock
    // Begin takes; any other failure, or a folder that cannot be opened, counts as not held.
    if (::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK;
    }
    ::flock(fd.Get(), LOCK_UN);
    return false;
}

std::vector<fs::path> SubFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    // A folder that cannot be read is in the log (the notes are looked for at every start,
    // which the user did not start for them).
    for (const fs::directory_entry& entry : ListFolder(folder).entries) {
        std::error_code kind;
        // The error_code form skips an entry whose kind cannot be read instead of throwing.
        if (entry.is_directory(kind)) {
            folders.push_back(entry.path());
        }
    }
    // The names start with the zero-padded time, so sorting by path puts the oldest first;
    // "…_190509" sorts before "…_190509-2".
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

KeptPutBack::~KeptPutBack() {
    if (!folder_.empty() && !written_) {
        std::error_code code;
        // Before Write succeeded there is no note, so whatever copies were written go with the
        // folder.
        fs::remove_all(folder_, code);
    }
}

bool KeptPutBack::Begin(const fs::path& dataFolder, std::time_t now, std::string& error) {
    const fs::path kept = dataFolder / kKeptFolder;
    std::error_code code;
    // An error here is not checked; it shows up below as create_directory's error.
    fs::create_directories(kept, code);
    const std::string stamp = LocalTimeText(now, true);
    // A second job in the same second takes "-2", and so on.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const fs::path folder = kept / (attempt == 1 ? stamp : Format("%s-%d", stamp, attempt));
        // An existing folder gives false with no error and the next name is tried; any real error
        // ends the loop.
        if (fs::create_directory(folder, code)) {
            // folder_ is set before the lock is tried, so a failed lock still leaves the unwritten
            // folder to the destructor.
            folder_ = folder;
            held_ = OpenFolder(folder);
            // The exclusive lock is what HeldByARunningJob sees from another program; it lasts as
            // long as held_.
            if (!held_.IsOpen() || ::flock(held_.Get(), LOCK_EX) != 0) {
                error = std::strerror(errno);
                return false;
            }
            began_ = LocalTimeText(now, false);
            return true;
        }
        if (code) {
            error = code.message();
            return false;
        }
    }
    error = "too many folders of the same time";
    return false;
}

bool KeptPutBack::Write(const std::string& job, const DumpList& setup, const DumpList& preset,
                        std::string& error) {
    job_ = job;
    hasSetup_ = !setup.empty();
    hasPreset_ = !preset.empty();
    // With neither copy nothing is written and written_ stays false, so the destructor removes the
    // empty folder.
    if (!hasSetup_ && !hasPreset_) {
        return true;
    }
    const auto write = [this, &error](const char* name, const DumpList& dump) {
        if (!WriteSysExFile(folder_ / name, dump, OleProps{})) {
            error = Format("%s cannot be written", name);
            return false;
        }
        return true;
    };
    // The preset file is not tried once the setup file failed.
    if ((hasSetup_ && !write(kSetupFile, setup)) || (hasPreset_ && !write(kPresetFile, preset))) {
        return false;
    }
    // The note last: a folder with its note holds every copy it names.
    written_ = WriteNote(error);
    return written_;
}

void KeptPutBack::SetFailure(const std::string& failure) {
    failure_ = failure;
    std::string error;
    // Before a note exists the failure is only stored; Write's note then includes it.
    if (written_ && !WriteNote(error)) {
        TONARCH_LOG(kLogWarning, "Cannot write the note in %s: %s", folder_.string(), error);
    }
}

bool KeptPutBack::Remove() {
    if (folder_.empty()) {
        return true;
    }
    std::error_code code;
    fs::remove_all(folder_, code);
    if (code) {
        TONARCH_LOG(kLogWarning, "Cannot remove %s, whose copies were put back: %s",
                    folder_.string(), code.message());
        return false;
    }
    // Clearing these keeps the destructor from acting again and releases the lock.
    written_ = false;
    folder_.clear();
    held_.Reset();
    return true;
}

std::string KeptPutBack::Summary() const {
    if (folder_.empty() || (!hasSetup_ && !hasPreset_)) {
        return {};
    }
    const std::string setupFile = ShellWord(folder_ / kSetupFile);
    const std::string presetFile = ShellWord(folder_ / kPresetFile);
    std::string what;
    std::string commands;
    if (hasSetup_ && hasPreset_) {
        what = "current setup and edit preset";
        commands = Format(
            "put them back with tonarch-cli setup put %s --adopt-device-id and tonarch-cli "
            "preset put %s --to edit",
            setupFile, presetFile);
    } else if (hasSetup_) {
        what = "current setup";
        commands = Format("put it back with tonarch-cli setup put %s --adopt-device-id", setupFile);
    } else {
        what = "edit preset";
        commands = Format("put it back with tonarch-cli preset put %s --to edit", presetFile);
    }
    // Setup alone gives "The module's current setup from before the backup into X (time) is kept
    // in F: put it back with …, then remove that folder."
    return Format("The module's %s from before %s (%s) %s kept in %s: %s, then remove that folder.",
                  what, job_, began_, hasSetup_ && hasPreset_ ? "are" : "is", folder_.string(),
                  commands);
}

bool KeptPutBack::WriteNote(std::string& error) const {
    // The summary and the failure line come before the first empty line, which is where NoteIn
    // stops; the fixed explanation after it is left out of Notes.
    std::string note = Summary() + "\n";
    if (!failure_.empty()) {
        std::string job = job_;
        if (!job.empty()) {
            // "the backup into X" becomes "The backup into X" to start the sentence.
            job.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(job.front())));
        }
        note += Format("%s ended without putting them back: %s.\n", job, failure_);
    }
    note +=
        "\nThe job puts them back into the module when it ends, and removes this folder once "
        "the module was seen to hold them again. While the folder is here they were not put "
        "back: the program stopped first, or the module could not take them. Put them back "
        "while the module is connected, then remove this folder.\n";
    // A value from ReplaceFileAtomically means the note was written.
    return ReplaceFileAtomically(folder_ / kNoteFile, note, error).has_value();
}

std::string KeptPutBack::NoteIn(const fs::path& folder) {
    std::ifstream in(folder / kNoteFile, std::ios::binary);
    std::string line;
    std::string note;
    while (std::getline(in, line)) {
        // Trailing CR and spaces are cut so that CRLF files read alike; a line left empty ends the
        // note.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty()) {
            break;
        }
        note += (note.empty() ? "" : " ") + line;
    }
    return note;
}

std::vector<std::string> KeptPutBack::Notes(const fs::path& dataFolder) {
    std::vector<fs::path> folders;
    for (const fs::path& folder : SubFolders(dataFolder / kKeptFolder)) {
        // A folder whose job still runs holds a lock and is not reported.
        if (!HeldByARunningJob(folder)) {
            folders.push_back(folder);
        }
    }
    // An earlier version kept them in the hidden folder beside the backup.
    for (const fs::path& folder : SubFolders(dataFolder)) {
        const std::string name = folder.filename().string();
        // Hidden folders are taken without a lock check; one without a note gives an empty text
        // and is dropped below.
        if (!name.empty() && name.front() == '.') {
            folders.push_back(folder);
        }
    }
    std::vector<std::string> notes;
    for (const fs::path& folder : folders) {
        std::string note = NoteIn(folder);
        if (!note.empty()) {
            notes.push_back(std::move(note));
        }
    }
    return notes;
}

}  // namespace tonarch
