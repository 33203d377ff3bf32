/*
 * Keeps, in a folder, the setup and edit preset that a backup or restore could not put back, as
 * SysEx files with a text note telling the user how to send them back, and later reads those
 * notes. Write produces the files and the note. NoteIn reads one folder's note. Notes gathers the
 * notes of every dot-named folder in the data folder and of one further folder.
 */
#include "module/librarian/KeptPutBack.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "module/files/FolderListing.h"
#include "module/files/SysExFile.h"
#include "platform/Format.h"
#include "services/Logger.h"

namespace tonarch {

namespace fs = std::filesystem;

std::optional<std::string> KeptPutBack::Write(const fs::path& folder, const DumpList& setup,
                                              const DumpList& preset,
                                              const std::string& moduleHolds) {
    std::error_code code;
    // create_directories does not set code for a folder that already exists; any error it reports
    // fails the write before any file is written.
    fs::create_directories(folder, code);
    const fs::path setupFile = folder / kSetupFile;
    const fs::path presetFile = folder / kPresetFile;
    // The setup file is written whatever setup holds. The preset file is written only when there
    // is a preset, and the note then leaves the preset out.
    if (code || !WriteSysExFile(setupFile, setup, OleProps{}) ||
        (!preset.empty() && !WriteSysExFile(presetFile, preset, OleProps{}))) {
        TONARCH_LOG(kLogWarning, "Cannot keep the module's current setup in %s", folder.string());
        return std::nullopt;
    }
    std::string note = Format(
        "The port was lost: the module's current setup is now %s, and its device id and edit "
        "buffer may be that setup's. The current setup it had is kept in %s",
        moduleHolds, setupFile.string());
    if (!preset.empty()) {
        note += Format(" and its edit preset in %s", presetFile.string());
    }
    note += Format(
        ". Once the module is back, put them back: tonarch-cli setup put %s --adopt-device-id",
        setupFile.string());
    if (!preset.empty()) {
        note += Format(", then tonarch-cli preset put %s --to edit", presetFile.string());
    }
    note += Format("; then remove %s.", folder.string());
    std::ofstream out(folder / kNoteFile, std::ios::binary | std::ios::trunc);
    out << note << '\n';
    // When only the note fails, nothing is returned, though the SysEx files already written stay
    // in the folder.
    if (!out.flush()) {
        TONARCH_LOG(kLogWarning, "Cannot write the note in %s", folder.string());
        return std::nullopt;
    }
    return note;
}

std::string KeptPutBack::NoteIn(const fs::path& folder) {
    std::ifstream in(folder / kNoteFile, std::ios::binary);
    std::string note{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Trailing line ends, including the one Write adds, are dropped; a missing note file reads as
    // an empty string.
    while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) {
        note.pop_back();
    }
    return note;
}

std::vector<std::string> KeptPutBack::Notes(const fs::path& dataFolder, const fs::path& also) {
    std::vector<fs::path> folders;
    // A data folder that cannot be read is in the log (the notes are looked for at every
    // connection, which the user did not start for them).
    for (const fs::directory_entry& entry : ListFolder(dataFolder).entries) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.front() == '.') {
            folders.push_back(entry.path());
        }
    }
    // Sorted so the notes come in folder-name order.
    std::sort(folders.begin(), folders.end());
    // equivalent reports false when it fails, for instance when also does not exist; also is then
    // appended, and its empty note is dropped below.
    const bool listed = std::any_of(folders.begin(), folders.end(), [&also](const fs::path& f) {
        std::error_code same;
        return fs::equivalent(f, also, same);
    });
    if (!also.empty() && !listed) {
        folders.push_back(also);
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
