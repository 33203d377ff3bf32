#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "library/Library.h"

namespace tonarch {

// What an import did. A file that could not be taken is named with the reason, and so is a folder
// that could not be read, and the import goes on; a failure of the database (a full disk) ends
// it, keeping every file taken before.
struct ImportReport {
    int files = 0;      // SysEx and MIDI files looked at
    int newSounds = 0;  // objects the library did not hold before
    int seenAgain = 0;  // objects it held, now with one more place or name
    struct Skipped {
        std::string file;
        std::string reason;
    };
    std::vector<Skipped> skipped;
    // The folders under the one imported that could not be read ("the folder ... cannot be
    // read: ..."): the files in them were not looked at.
    std::vector<std::string> unreadableFolders;
    bool ok = true;
    std::string error;
};

// Imports every .syx and .sysex file, and every standard MIDI file (.mid, .midi: its SysEx
// messages), under folder (at any depth, in any case of the ending); each object of a file.
// A MIDI file without SysEx (a song) is counted but not listed as skipped. A file in a backup
// folder is placed in that backup at the slot its name gives; any other file is placed as a file.
// now: the date the places get.
ImportReport ImportFolder(Library& library, const std::filesystem::path& folder,
                          const std::string& now);

}  // namespace tonarch
