#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "library/LibraryFiller.h"

namespace tonarch {

class Proteus;

// The editor's side of the library: with the option FillLibrary on (the default), every whole
// preset, arp, setup and tuning the module object moves (a download, a preset sent, a backup, a
// restore, a SysEx file read) goes into the library as the command line's runs put them there,
// a module's slot as a place of this configuration. The option is read at each object, so
// turning it off holds from the next one. A library that cannot be opened or written is told in
// the log only: the transfer it came with goes on.
class LibraryKeeper {
public:
    // added: after an object went into the library.
    LibraryKeeper(Proteus& module, std::string configuration, std::filesystem::path file,
                  std::function<void()> added = {});
    LibraryKeeper(const LibraryKeeper&) = delete;
    LibraryKeeper& operator=(const LibraryKeeper&) = delete;

    // Whether the option wants objects kept now.
    static bool Wanted();

private:
    LibraryFiller filler_;
};

}  // namespace tonarch
