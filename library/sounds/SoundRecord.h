#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/sounds/PresetDumpValues.h"

namespace tonarch {

// The kinds of object the library keeps.
enum class SoundKind { kPreset, kArp, kSetup, kTuning };
std::string_view SoundKindWord(SoundKind kind);
std::optional<SoundKind> SoundKindOfWord(std::string_view word);

// What the library learns of one object from its dump.
struct SoundRecord {
    SoundKind kind = SoundKind::kPreset;
    std::string name;
    std::string category;  // the name's part before ":", blanks trimmed; empty without one
    // What it sounds like: the same for one sound under any name, slot or device id.
    std::string fingerprint;
    std::vector<std::int32_t> roms;  // presets only: the ROMs it needs
    int slot = -1;                   // the number the dump was addressed to; -1 none
    int bank = 0;                    // presets: the ROM id the header names (0 the user bank)
    std::vector<std::uint8_t> dump;  // the messages as they came, one after another
};

// The object one dump holds: a whole preset, an arp, a setup or a tuning, each read with the
// bounded parsers. Nothing for anything else (a section dump, a bank map, damage).
std::optional<SoundRecord> ReadSound(const DumpMessages& messages);
// The same from the bytes of a SysEx file; nothing when the file has damage.
std::optional<SoundRecord> ReadSoundFromFile(std::span<const std::uint8_t> bytes);
// Every object of a SysEx file: the one object the file holds as a whole, or else each object of
// a file that holds several one after another (a bank recorded from a sequencer: each preset's
// header with the data blocks after it, each other message on its own), in file order; what
// reads as no object is passed by. Nothing when the file has damage.
std::vector<SoundRecord> ReadSoundsFromFile(std::span<const std::uint8_t> bytes);

// The category of a name: its part before the first ":", blanks trimmed.
std::string CategoryOf(std::string_view name);

}  // namespace tonarch
