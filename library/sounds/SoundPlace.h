#pragma once

#include <string>

namespace tonarch {

// Where an object of the library was seen.
struct SoundPlace {
    // "module" (a slot of a connected module), "file" (a SysEx file) or "backup" (a backup
    // folder).
    std::string kind;
    // The configuration of a module, the path of a file, the folder of a backup.
    std::string location;
    int slot = -1;              // the user slot; -1 where there is none
    std::string module;         // the module's name, for a module
    int deviceId = -1;          // the module's device id; -1 for files
    std::string romsInstalled;  // the module's ROM ids, "2,3"; empty for files
    std::string seen;           // when, as "YYYY-MM-DD HH:MM:SS"
    bool operator==(const SoundPlace&) const = default;
};

}  // namespace tonarch
