#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "library/database/SqliteDatabase.h"
#include "module/transfers/DumpWitness.h"

namespace tonarch {

class Proteus;

// While it lives, every whole preset, arp, setup and tuning the module object moves (downloads,
// uploads, backups, restores, saves) and every SysEx file read goes into the library: a module's
// slot as a place of that module (its configuration, name, device id and ROMs; the built-in
// virtual module's slots under its own configuration), a file as a file. The library is opened at
// the first object; one that fails its opening (damaged beyond setting aside, locked by another
// program, of a newer schema) is logged once, nothing is written into it, and the transfers go on
// without it.
class LibraryFiller {
public:
    LibraryFiller(Proteus& module, std::string configuration, std::filesystem::path file);
    LibraryFiller(const LibraryFiller&) = delete;
    LibraryFiller& operator=(const LibraryFiller&) = delete;

    // Asked at each object: false passes it by (an option that turns the filling off). Without
    // one every object is kept.
    void SetWanted(std::function<bool()> wanted) { wanted_ = std::move(wanted); }
    // Told after an object went into the library (a window that shows the library reads it
    // again once the operation ended).
    void SetAdded(std::function<void()> added) { added_ = std::move(added); }

private:
    void Saw(const DumpList& dump, const DumpSighting& sighting);
    bool Opened();

    Proteus& module_;
    std::string configuration_;
    std::filesystem::path file_;
    SqliteDatabase db_;
    bool tried_ = false;
    bool opened_ = false;
    std::function<bool()> wanted_;
    std::function<void()> added_;
    // Last, so that it is uninstalled first.
    ScopedDumpWitness witness_;
};

}  // namespace tonarch
