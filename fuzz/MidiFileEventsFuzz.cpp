// Fuzz driver for reading every event of a standard MIDI file: whatever the input, nothing
// crashes, hangs or reads outside it, a refusal always says why, and what is read holds:
// - every event belongs to a track read, its tick 0 or more and never decreasing in its track;
// - a channel event is a status 0x80 to 0xEF with its data bytes, each below 0x80;
// - a SysEx event begins with 0xF0, and is complete exactly when it ends with 0xF7;
// - the SysEx bytes of the file are its SysEx and escape events one after another;
// - play order keeps every event and never goes back in time.
// A file that reads is also written again from its channel and complete SysEx events; what the
// builder makes reads back as those events.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "music/MidiFileEvents.h"
#include "music/MidiTrackBuilder.h"

namespace {

using tonarch::MidiEventKind;
using tonarch::MidiFileEvent;
using tonarch::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tonarch::MidiFileEvents events;
    std::string error;
    if (!tonarch::ReadMidiFileEvents(std::span<const std::uint8_t>(data, size), events, error)) {
        Check(!error.empty());
        return 0;
    }
    std::size_t sysExBytes = 0;
    std::vector<std::int64_t> lastTick(events.tracks, 0);
    for (const MidiFileEvent& event : events.events) {
        Check(event.track < events.tracks);
        Check(event.tick >= lastTick[event.track]);
        lastTick[event.track] = event.tick;
        switch (event.kind) {
            case MidiEventKind::kChannel:
                Check(event.bytes.size() == 2 || event.bytes.size() == 3);
                Check(event.bytes[0] >= 0x80 && event.bytes[0] < 0xF0);
                Check(std::all_of(event.bytes.begin() + 1, event.bytes.end(),
                                  [](std::uint8_t b) { return b < 0x80; }));
                break;
            case MidiEventKind::kSysEx:
                Check(!event.bytes.empty() && event.bytes.front() == 0xF0);
                Check(event.complete == (event.bytes.size() > 1 && event.bytes.back() == 0xF7));
                sysExBytes += event.bytes.size();
                break;
            case MidiEventKind::kEscape:
                sysExBytes += event.bytes.size();
                break;
            case MidiEventKind::kMeta:
                break;
        }
    }
    Check(tonarch::SysExBytesOfMidiFile(events).size() == sysExBytes);
    const auto ordered = tonarch::EventsInPlayOrder(events);
    Check(ordered.size() == events.events.size());
    const auto times = tonarch::PlayTimesMs(events, ordered);
    Check(times.size() == ordered.size());
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        Check(ordered[i].tick >= ordered[i - 1].tick);
        Check(times[i] >= times[i - 1]);
    }

    std::vector<tonarch::MidiTrackBuilder> tracks(std::max<std::size_t>(events.tracks, 1));
    std::vector<MidiFileEvent> kept;
    for (const MidiFileEvent& event : events.events) {
        if (event.kind == MidiEventKind::kChannel) {
            tracks[event.track].Channel(event.tick, event.bytes);
        } else if (event.kind == MidiEventKind::kSysEx && event.complete) {
            tracks[event.track].SysEx(event.tick, event.bytes);
        } else {
            continue;
        }
        kept.push_back(event);
    }
    std::vector<std::uint8_t> written;
    if (tonarch::BuildMidiFile(96, tracks, written, error)) {
        tonarch::MidiFileEvents back;
        Check(tonarch::ReadMidiFileEvents(written, back, error));
        Check(back.events.size() == kept.size());
        for (std::size_t i = 0; i < kept.size() && i < back.events.size(); ++i) {
            Check(back.events[i].bytes == kept[i].bytes);
            Check(back.events[i].tick == kept[i].tick);
        }
    }
    return 0;
}
