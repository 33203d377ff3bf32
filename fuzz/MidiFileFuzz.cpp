// Fuzz driver for the standard MIDI file reader: whatever the input, nothing crashes, hangs or
// reads outside it, a refusal always says why, and what is read holds:
// - every kept track has notes, each with a channel 0 to 15, a key 0 to 127, a velocity 1 to 127,
//   a start and a duration of 0 or more, starts never decreasing within a track;
// - the time signature gives whole ticks per beat and per bar.
// A file that reads is also written out again when its first track can be; what the writer
// makes reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "music/MidiFile.h"

namespace {

using tonarch::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tonarch::MidiFile file;
    tonarch::MidiFileReader reader;
    std::string error;
    if (!reader.Read(std::span<const std::uint8_t>(data, size), file, error)) {
        Check(!error.empty());
        return 0;
    }
    for (const tonarch::MidiTrack& track : file.tracks) {
        Check(!track.notes.empty());
        std::int32_t previousStart = 0;
        for (const tonarch::MidiNote& note : track.notes) {
            Check(note.channel >= 0 && note.channel <= 15);
            Check(note.key >= 0 && note.key <= 127);
            Check(note.velocity >= 1 && note.velocity <= 127);
            Check(note.start >= 0 && note.duration >= 0);
            Check(note.start >= previousStart);
            previousStart = note.start;
        }
    }
    Check(file.timeSignature.TicksPerQuarter() >= 1 && file.timeSignature.TicksPerBar() >= 1);
    std::vector<std::uint8_t> written;
    if (tonarch::MidiFileWriter::Bytes(file, written, error)) {
        tonarch::MidiFile back;
        Check(reader.Read(written, back, error));
    }
    return 0;
}
