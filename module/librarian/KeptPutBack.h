#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "module/transfers/ByteBlock.h"

namespace tonarch {

// What a backup or restore that lost the port could not put back: the module's own current setup
// and edit preset, kept as files in a hidden folder beside the backup with a note that says what
// the module was left holding and how to put them back once it is there again.
struct KeptPutBack {
    static constexpr const char* kSetupFile = "CurrentSetup.sysex";
    static constexpr const char* kPresetFile = "EditPreset.sysex";
    static constexpr const char* kNoteFile = "PutBack.txt";

    // Writes the copies and the note into folder; the note's text, or nothing when a file could
    // not be written.
    static std::optional<std::string> Write(const std::filesystem::path& folder,
                                            const DumpList& setup, const DumpList& preset,
                                            const std::string& moduleHolds);
    // The note kept in folder; empty when there is none (the user put the setup back and
    // removed the folder).
    static std::string NoteIn(const std::filesystem::path& folder);
    // The notes kept in the hidden folders of dataFolder and in also (a folder elsewhere), to be
    // shown when the module is back.
    static std::vector<std::string> Notes(const std::filesystem::path& dataFolder,
                                          const std::filesystem::path& also = {});
};

}  // namespace tonarch
