#pragma once

#include <filesystem>
#include <string>

#include "library/SqliteDatabase.h"
#include "module/transfers/DumpWitness.h"

namespace tonarch {

class Proteus;

// While it lives, every whole preset, arp, setup and tuning the module object moves (downloads,
// uploads, backups, restores, saves) and every SysEx file read goes into the library: a module's
// slot as a place of that module (its configuration, name, device id and ROMs), a file as a
// file. The library is opened at the first object; one that cannot be opened is logged once and
// the transfers go on without it.
class LibraryFiller {
public:
    LibraryFiller(Proteus& module, std::string configuration, std::filesystem::path file);
    LibraryFiller(const LibraryFiller&) = delete;
    LibraryFiller& operator=(const LibraryFiller&) = delete;

private:
    void Saw(const DumpList& dump, const DumpSighting& sighting);
    bool Opened();

    Proteus& module_;
    std::string configuration_;
    std::filesystem::path file_;
    SqliteDatabase db_;
    bool tried_ = false;
    // Last, so that it is uninstalled first.
    ScopedDumpWitness witness_;
};

}  // namespace tonarch
