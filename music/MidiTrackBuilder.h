#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// One track of a standard MIDI file being written: events of any kind at ticks, kept in the
// order of their ticks (events at the same tick in the order they were added).
class MidiTrackBuilder {
public:
    // A channel message: status (0x80 to 0xEF) and its data bytes, each 0 to 127.
    void Channel(std::int64_t tick, std::span<const std::uint8_t> message);
    void ControlChange(std::int64_t tick, int channel, int controller, int value);
    void ProgramChange(std::int64_t tick, int channel, int program);
    // A whole SysEx message from 0xF0 through 0xF7, written as one 0xF0 event.
    void SysEx(std::int64_t tick, std::span<const std::uint8_t> message);
    void Meta(std::int64_t tick, std::uint8_t type, std::span<const std::uint8_t> data);
    void Tempo(std::int64_t tick, std::uint32_t microsecondsPerQuarter);
    void Text(std::int64_t tick, std::uint8_t type, std::string_view text);
    // The output a sequencer sends the following events to: 0 for the first.
    void Port(std::int64_t tick, int port);

    struct Event {
        std::int64_t tick = 0;
        std::vector<std::uint8_t> bytes;  // status through the end, lengths included
    };
    const std::vector<Event>& Events() const { return events_; }

private:
    void Add(std::int64_t tick, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
};

// The bytes of a standard MIDI file of these tracks (format 0 for one track, else format 1) at
// division ticks per quarter note; each track gets its end-of-track event. False with error set
// when a tick lies before 0, a time between two events does not fit four bytes of seven bits, or
// a division beyond 0x7FFF is asked for.
bool BuildMidiFile(std::uint16_t division, const std::vector<MidiTrackBuilder>& tracks,
                   std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace tonarch
