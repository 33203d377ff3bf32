#include "music/MidiTrackBuilder.h"

#include <algorithm>

#include "music/MidiFile.h"
#include "music/MidiFileEvents.h"

namespace tonarch {
namespace {

void PutQuantity(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[4] = {};
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 0) {
        --count;
        out.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0x00)));
    }
}

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

void MidiTrackBuilder::Add(std::int64_t tick, std::vector<std::uint8_t> bytes) {
    // After every event at the same tick or earlier: the order of adding holds within a tick.
    const auto at = std::upper_bound(events_.begin(), events_.end(), tick,
                                     [](std::int64_t t, const Event& e) { return t < e.tick; });
    events_.insert(at, Event{tick, std::move(bytes)});
}

void MidiTrackBuilder::Channel(std::int64_t tick, std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> bytes(message.begin(), message.end());
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        bytes[i] &= 0x7F;
    }
    Add(tick, std::move(bytes));
}

void MidiTrackBuilder::ControlChange(std::int64_t tick, int channel, int controller, int value) {
    const std::uint8_t message[] = {static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)),
                                    static_cast<std::uint8_t>(controller),
                                    static_cast<std::uint8_t>(value)};
    Channel(tick, message);
}

void MidiTrackBuilder::ProgramChange(std::int64_t tick, int channel, int program) {
    const std::uint8_t message[] = {static_cast<std::uint8_t>(0xC0 | (channel & 0x0F)),
                                    static_cast<std::uint8_t>(program)};
    Channel(tick, message);
}

void MidiTrackBuilder::SysEx(std::int64_t tick, std::span<const std::uint8_t> message) {
    // The 0xF0 is the event's status; the length counts what follows it, the 0xF7 included.
    const auto rest = message.empty() ? message : message.subspan(1);
    std::vector<std::uint8_t> bytes = {0xF0};
    PutQuantity(bytes, static_cast<std::uint32_t>(rest.size()));
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    Add(tick, std::move(bytes));
}

void MidiTrackBuilder::Meta(std::int64_t tick, std::uint8_t type,
                            std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> bytes = {0xFF, type};
    PutQuantity(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    Add(tick, std::move(bytes));
}

void MidiTrackBuilder::Tempo(std::int64_t tick, std::uint32_t microsecondsPerQuarter) {
    const std::uint8_t data[] = {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                                 static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                                 static_cast<std::uint8_t>(microsecondsPerQuarter)};
    Meta(tick, kMetaTempoType, data);
}

void MidiTrackBuilder::Text(std::int64_t tick, std::uint8_t type, std::string_view text) {
    Meta(tick, type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void MidiTrackBuilder::Port(std::int64_t tick, int port) {
    const std::uint8_t data[] = {static_cast<std::uint8_t>(port)};
    Meta(tick, kMetaPortType, data);
}

bool BuildMidiFile(std::uint16_t division, const std::vector<MidiTrackBuilder>& tracks,
                   std::vector<std::uint8_t>& bytes, std::string& error) {
    constexpr std::uint16_t kLargestDivision = 0x7FFF;
    if (division == 0 || division > kLargestDivision || tracks.empty()) {
        error = kMidiNoTimeBase;
        return false;
    }
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBig(out, 6, 4);
    PutBig(out, tracks.size() == 1 ? 0 : 1, 2);
    PutBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBig(out, division, 2);
    for (const MidiTrackBuilder& track : tracks) {
        std::vector<std::uint8_t> chunk;
        std::int64_t last = 0;
        for (const MidiTrackBuilder::Event& event : track.Events()) {
            const std::int64_t delta = event.tick - last;
            if (event.tick < 0 || delta > kLargestMidiQuantity) {
                error = "An event lies before the start or too far after the one before it";
                return false;
            }
            PutQuantity(chunk, static_cast<std::uint32_t>(delta));
            chunk.insert(chunk.end(), event.bytes.begin(), event.bytes.end());
            last = event.tick;
        }
        const std::uint8_t endOfTrack[] = {0x00, 0xFF, kMetaEndOfTrackType, 0x00};
        chunk.insert(chunk.end(), std::begin(endOfTrack), std::end(endOfTrack));
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBig(out, static_cast<std::uint32_t>(chunk.size()), 4);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    bytes = std::move(out);
    return true;
}

}  // namespace tonarch
