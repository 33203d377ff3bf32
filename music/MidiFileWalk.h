#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonarch {

// One walk through the events of a standard MIDI file, each with where its bytes stand in the
// file. Every reader of a file's events goes through it, so that all of them take the same bytes
// the same way: which chunks are tracks, where a track ends, running status, and which 0xF7
// events go on with a SysEx message and which are escapes.
//
// The rules: the header's track count says how many track chunks are read (chunks of other
// kinds are skipped, whatever follows the last track is not read); an event never runs past the
// end of its chunk; running status holds for channel messages only, a SysEx or meta event ends
// it; a SysEx message is open from its 0xF0 event until a packet ends with 0xF7, a new 0xF0 event
// or the end of its track; a value byte with its top bit set is refused.

enum class MidiWalkKind {
    kChannel,     // status and one or two values
    kSysExStart,  // an 0xF0 event: the message's bytes after its 0xF0
    kSysExMore,   // an 0xF7 event that goes on with the open message
    kEscape,      // an 0xF7 event while no message is open: bytes sent as they stand
    kMeta,        // a meta event (the end of a track is not reported)
};

struct MidiWalkEvent {
    std::size_t track = 0;  // counting track chunks from 0
    std::int64_t tick = 0;  // from the start of its track
    MidiWalkKind kind = MidiWalkKind::kChannel;
    std::uint8_t status = 0;  // a channel message's, running status written out; 0xF0, 0xF7, 0xFF
    std::uint8_t metaType = 0;
    std::size_t at = 0;                  // where data begins in the file
    std::span<const std::uint8_t> data;  // a channel message's values; a packet's or meta's bytes
};

enum class MidiWalkFault {
    kNone,
    kNoHeader,       // no "MThd", or the file ends inside the header
    kHeaderLength,   // a header chunk of another length than 6
    kNoTimeBase,     // division 0
    kChunkName,      // a chunk whose id is not four letters
    kPastTheEnd,     // a chunk longer than the file, or fewer tracks than the header says
    kInsideAnEvent,  // an event cut by the end of its track
    kLongNumber,     // a variable-length number of more than four bytes
    kNoStatus,       // a value where no running status holds
    kStatusAsValue,  // a status byte where a value belongs
    kUnknownStatus,  // 0xF1 to 0xFE except 0xF7: no event of a file begins so
};

struct MidiWalkHeader {
    std::uint32_t format = 0;
    std::uint32_t division = 0;  // the header's raw division word
    std::uint32_t tracks = 0;    // as the header says
};

struct MidiWalkProblem {
    MidiWalkFault fault = MidiWalkFault::kNone;
    std::size_t track = 0;  // the track it is in, when it is in one
    std::size_t at = 0;     // the byte of the file
    std::uint8_t byte = 0;  // the status byte, for kUnknownStatus
};

class MidiWalkVisitor {
public:
    virtual ~MidiWalkVisitor() = default;
    virtual void Header(const MidiWalkHeader& header) { static_cast<void>(header); }
    // False ends the walk (the visitor keeps why).
    virtual bool Event(const MidiWalkEvent& event) = 0;
    // A track read to its end; a message still open never ended.
    virtual void TrackEnd(std::size_t track) { static_cast<void>(track); }
};

// Walks bytes; false when the file is broken (problem says how) or the visitor stopped it
// (problem.fault is then kNone). Every read is bounds-checked.
bool WalkMidiFile(std::span<const std::uint8_t> bytes, MidiWalkVisitor& visitor,
                  MidiWalkProblem& problem);

}  // namespace tonarch
