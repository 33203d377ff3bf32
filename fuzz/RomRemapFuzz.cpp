// Fuzz driver for the change of ROM ids in SysEx and MIDI files (bank selects and the dumps of
// SysEx events): whatever the input, nothing crashes or reads outside it, and what is rewritten
// holds:
// - a refused file comes back with a reason and no bytes;
// - a rewritten file keeps its length, and no changed byte is a status byte;
// - the map swaps two pairs of ROMs, so rewriting the result again gives the input back byte
//   for byte, with as many changes;
// - a rewritten MIDI file sends, when the event reader takes it, the SysEx of the original
//   rewritten as a SysEx file is: remap and reader take the same bytes the same way.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "library/remap/FileRemap.h"
#include "music/MidiFileEvents.h"

namespace {

using tonarch::fuzz::Check;

const tonarch::RomMap kSwaps = {{2, 4}, {4, 2}, {3, 9}, {9, 3}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const tonarch::FileRemap remap = tonarch::RemapFile(bytes, kSwaps);
    if (!remap.ok) {
        Check(!remap.problem.empty() && remap.bytes.empty() && remap.changes.empty());
        return 0;
    }
    Check(remap.bytes.size() == size);
    for (std::size_t i = 0; i < size; ++i) {
        Check(remap.bytes[i] == data[i] || remap.bytes[i] < 0x80);
    }
    for (const tonarch::RomIdChange& change : remap.changes) {
        Check(kSwaps.at(change.from) == change.to);
    }
    tonarch::MidiFileEvents before;
    std::string error;
    if (tonarch::LooksLikeMidiFile(bytes) && tonarch::ReadMidiFileEvents(bytes, before, error)) {
        tonarch::MidiFileEvents after;
        Check(tonarch::ReadMidiFileEvents(remap.bytes, after, error));
        const auto sent = tonarch::SysExBytesOfMidiFile(before);
        const tonarch::FileRemap sysEx = tonarch::RemapSysExMessages(sent, kSwaps);
        Check(tonarch::SysExBytesOfMidiFile(after) == (sysEx.ok ? sysEx.bytes : sent));
    }
    const tonarch::FileRemap back = tonarch::RemapFile(remap.bytes, kSwaps);
    Check(back.ok && back.changes.size() == remap.changes.size() && back.objects == remap.objects);
    Check(std::equal(back.bytes.begin(), back.bytes.end(), bytes.begin(), bytes.end()));
    return 0;
}
