#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/remap/RomMap.h"

namespace tonarch {

// One ROM id a file carried and what it carries now.
struct RomIdChange {
    std::string where;  // "preset \"Warm Pad\", layer 2 instrument", "track 1, tick 480, ..."
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::size_t at = 0;  // where the id lies in the file: its first byte
    bool operator==(const RomIdChange&) const = default;
};

// A file with its ROM ids changed. The bytes are the file's, of the same length, with only the
// ids changed (and in a preset dump the checksums of the blocks that hold them); a file that is
// refused changes nothing.
struct FileRemap {
    bool ok = false;
    std::string problem;  // why the file is refused, for the user
    std::vector<std::uint8_t> bytes;
    std::vector<std::string>
        objects;  // what it holds: "preset \"Warm Pad\"", "setup ...", "MIDI file"
    std::vector<RomIdChange> changes;
};

// A SysEx file: every whole preset dump (its layers' instruments, riff, arp pattern, links and
// the ROM its header names), setup dump (each channel's preset, the beats riff and the master arp
// pattern) and arp dump (the ROM it came from) it holds. Other messages are kept as they are. A
// file with damage, a preset dump that is not whole or has a wrong checksum, a single preset
// section, or nothing to remap is refused.
FileRemap RemapSysExFile(std::span<const std::uint8_t> bytes, const RomMap& map);
// The same, but a file without a preset, setup or arp dump is no fault: it is taken unchanged.
FileRemap RemapSysExMessages(std::span<const std::uint8_t> bytes, const RomMap& map);

// A standard MIDI file: the value of every bank select (controller 0, which carries the ROM id)
// on any channel, and the module's dumps its SysEx events carry (a song's setup, say), as in a
// SysEx file. A file whose chunks or events do not hold together is refused, and so is one whose
// SysEx events hold a module dump that cannot be rewritten; other SysEx is left alone.
FileRemap RemapMidiFile(std::span<const std::uint8_t> bytes, const RomMap& map);

// Either of the two, by the file's first bytes ("MThd" a MIDI file, 0xF0 a SysEx file); anything
// else is refused.
FileRemap RemapFile(std::span<const std::uint8_t> bytes, const RomMap& map);

}  // namespace tonarch
