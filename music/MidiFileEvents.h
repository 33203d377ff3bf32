#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// Every event of a standard MIDI file, not only its notes: what a sequencer recorded besides
// them (SysEx dumps, bank selects, program changes) is what the librarian reads from a file.

enum class MidiEventKind {
    kChannel,  // a channel message, status and data (running status written out)
    kSysEx,    // a SysEx message from 0xF0, its continuation packets joined
    kEscape,   // the bytes of an 0xF7 event that continues no message, as they stand
    kMeta,     // a meta event: its type in metaType, its data in bytes
};

struct MidiFileEvent {
    std::int64_t tick = 0;  // from the start of its track
    std::size_t track = 0;
    MidiEventKind kind = MidiEventKind::kChannel;
    std::uint8_t metaType = 0;
    std::vector<std::uint8_t> bytes;
    // A SysEx message that ended with 0xF7; one left open at the end of its track, or cut by the
    // next 0xF0 event, is not.
    bool complete = true;
    bool operator==(const MidiFileEvent&) const = default;
};

struct MidiFileEvents {
    std::uint32_t format = 0;
    std::uint32_t division = 0;  // the header's raw division word
    std::size_t tracks = 0;      // track chunks read
    // Track by track in file order; a joined SysEx message stands where its first packet was.
    std::vector<MidiFileEvent> events;
};

inline constexpr std::uint8_t kMetaTempoType = 0x51;
inline constexpr std::uint8_t kMetaMarkerType = 0x06;
inline constexpr std::uint8_t kMetaTrackNameType = 0x03;
inline constexpr std::uint8_t kMetaPortType = 0x21;
inline constexpr std::uint8_t kMetaEndOfTrackType = 0x2F;
// The tempo of a file without a tempo event: 120 quarter notes a minute.
inline constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500000;
// Larger files of events are refused before their events are read.
inline constexpr std::size_t kMostMidiFileEvents = 1000000;

// What ReadMidiFileEvents reports besides the note reader's texts.
inline constexpr std::string_view kMidiTooManyEvents = "File holds more than 1000000 events";

// Whether bytes begin as a standard MIDI file does ("MThd").
bool LooksLikeMidiFile(std::span<const std::uint8_t> bytes);

// Reads every event of a standard MIDI file (formats 0, 1 and 2, any division). Everything is
// bounds-checked; false with error set for a file that is not one or is broken, and events then
// holds the events read before the fault.
bool ReadMidiFileEvents(std::span<const std::uint8_t> bytes, MidiFileEvents& events,
                        std::string& error);

// The events of all tracks in the order of their ticks, a track's own order kept and earlier
// tracks first at equal ticks: the order a sequencer plays them.
std::vector<MidiFileEvent> EventsInPlayOrder(const MidiFileEvents& events);

// The SysEx bytes a sequencer sends when it plays the file: each SysEx message and each escape
// packet in play order, one after another, as a file of SysEx messages holds them.
std::vector<std::uint8_t> SysExBytesOfMidiFile(const MidiFileEvents& events);

// When each event in play order is played, in milliseconds from the start, by the file's tempo
// events (in any track) and division.
std::vector<double> PlayTimesMs(const MidiFileEvents& events,
                                const std::vector<MidiFileEvent>& inPlayOrder);

}  // namespace tonarch
