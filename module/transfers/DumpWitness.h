#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "module/transfers/ByteBlock.h"

namespace tonarch {

// Where a whole object (a preset, arp, setup or tuning) went or came from.
struct DumpSighting {
    enum class Way { kFromModule, kToModule, kFromFile };
    Way way = Way::kFromModule;
    std::int32_t romId = 0;  // the bank of a module's slot: 0 the user bank
    std::int32_t slot = -1;  // the slot; -1 the edit buffer, the current setup or none
    std::string file;        // the file read
};

// Told of every whole object that passes between the program and a module or a SysEx file once
// the transfer ended well, on the user-interface thread: what keeps a record of them (the
// library) installs one for as long as it lives. Without one nothing is told.
using DumpWitness = std::function<void(const DumpList& dump, const DumpSighting& sighting)>;

// Installs witness for the process while it lives, and puts the one before it back after.
class ScopedDumpWitness {
public:
    explicit ScopedDumpWitness(DumpWitness witness);
    ~ScopedDumpWitness();
    ScopedDumpWitness(const ScopedDumpWitness&) = delete;
    ScopedDumpWitness& operator=(const ScopedDumpWitness&) = delete;

private:
    DumpWitness before_;
};

// Tells the installed witness, if any, of one whole object.
void TellDumpWitness(const DumpList& dump, const DumpSighting& sighting);

}  // namespace tonarch
