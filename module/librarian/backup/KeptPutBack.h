#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "module/transfers/ByteBlock.h"
#include "platform/files/AtomicFile.h"

namespace tonarch {

// The module's current setup and edit preset as a backup or restore found them, kept on disk
// from before the job changes the module until the module was seen to hold them again: each job
// has a folder of its own in the data folder's "Kept" folder (named by the time it began), with
// the copies and a note of what they are and how to put them back. A job that stops part way,
// loses the module or dies with the program leaves the folder; the next start names it.
class KeptPutBack {
public:
    static constexpr const char* kKeptFolder = "Kept";
    static constexpr const char* kSetupFile = "CurrentSetup.sysex";
    static constexpr const char* kPresetFile = "EditPreset.sysex";
    static constexpr const char* kNoteFile = "PutBack.txt";

    KeptPutBack() = default;
    // Leaves a folder that holds copies; one that holds none goes.
    ~KeptPutBack();
    KeptPutBack(const KeptPutBack&) = delete;
    KeptPutBack& operator=(const KeptPutBack&) = delete;

    // Makes the job's folder in dataFolder/Kept, named by now ("2026-12-13_190509", "-2" and on
    // for a second job in the same second), and holds it while this lives, so that another
    // program does not take a running job for an interrupted one. False, with error set, when it
    // cannot be made.
    bool Begin(const std::filesystem::path& dataFolder, std::time_t now, std::string& error);
    // Writes the copies that were taken (either may be empty) and the note; job says which job
    // they belong to ("the backup into /home/me/Tonarch/nightly"). With neither copy the folder
    // goes. False, with error set, when a file cannot be written.
    bool Write(const std::string& job, const DumpList& setup, const DumpList& preset,
               std::string& error);
    // The job could not put them back: the note says why from now on.
    void SetFailure(const std::string& failure);
    // The module holds them again: the folder goes. False, logged, when it cannot be removed.
    bool Remove();

    const std::filesystem::path& Folder() const { return folder_; }
    // What is kept where and the commands that put it back, on one line; empty before Write.
    std::string Summary() const;

    // The note kept in folder up to its first empty line, on one line; empty when there is none.
    static std::string NoteIn(const std::filesystem::path& folder);
    // The notes of the copies kept in dataFolder that no running job holds, oldest first, then
    // those an earlier version kept in hidden folders of dataFolder.
    static std::vector<std::string> Notes(const std::filesystem::path& dataFolder);

private:
    bool WriteNote(std::string& error) const;

    std::filesystem::path folder_;
    UniqueFd held_;
    std::string job_;
    std::string began_;  // "2026-12-13 19:05:09"
    bool hasSetup_ = false;
    bool hasPreset_ = false;
    bool written_ = false;
    std::string failure_;
};

}  // namespace tonarch
