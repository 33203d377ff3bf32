#include "music/MidiFileEvents.h"

#include <algorithm>
#include <optional>

#include "music/MidiFile.h"

namespace tonarch {
namespace {

constexpr std::uint8_t kEventStatusBit = 0x80;
constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint32_t kEventsHeaderLength = 6;
constexpr int kEventQuantityBytes = 4;
constexpr std::uint32_t kEventsSmpteDivision = 0x8000U;

// Thrown inside the reader only, caught by ReadMidiFileEvents.
struct EventsRefusal {
    std::string_view message;
};

// The bytes of the file with a read position; every read past the end refuses the file.
class EventCursor {
public:
    explicit EventCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - at_; }
    std::size_t Position() const { return at_; }
    std::uint8_t Peek() const {
        Need(1);
        return bytes_[at_];
    }
    std::uint8_t Byte() {
        Need(1);
        return bytes_[at_++];
    }
    std::uint32_t Big(int count) {
        Need(static_cast<std::size_t>(count));
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | bytes_[at_++];
        }
        return value;
    }
    std::span<const std::uint8_t> Take(std::size_t count) {
        Need(count);
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }
    // At most four bytes of seven bits, the last one ending it whatever its top bit.
    std::uint32_t Quantity() {
        std::uint32_t value = 0;
        for (int i = 0; i < kEventQuantityBytes; ++i) {
            const std::uint8_t byte = Byte();
            value = (value << 7) | (byte & 0x7FU);
            if ((byte & kEventStatusBit) == 0) {
                break;
            }
        }
        return value;
    }

private:
    void Need(std::size_t count) const {
        if (count > Remaining()) {
            throw EventsRefusal{kMidiNotValid};
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The number of data bytes a channel message of this status carries.
int DataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

class EventReader {
public:
    EventReader(std::span<const std::uint8_t> bytes, MidiFileEvents& out) : in_(bytes), out_(out) {}

    void Run() {
        if (in_.Remaining() < 4 || !LooksLikeMidiFile(in_.Take(4))) {
            throw EventsRefusal{kMidiNotValid};
        }
        if (in_.Big(4) != kEventsHeaderLength) {
            throw EventsRefusal{kMidiBadHeader};
        }
        out_.format = in_.Big(2);
        const std::uint32_t trackCount = in_.Big(2);
        out_.division = in_.Big(2);
        if (out_.division == 0) {
            throw EventsRefusal{kMidiNoTimeBase};
        }
        while (out_.tracks < trackCount) {
            ReadChunk();
        }
    }

private:
    void ReadChunk() {
        const auto id = in_.Take(4);
        const bool letters = std::all_of(id.begin(), id.end(), [](std::uint8_t c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (!letters) {
            throw EventsRefusal{kMidiBadTrackHeader};
        }
        const std::uint32_t length = in_.Big(4);
        if (std::string_view(reinterpret_cast<const char*>(id.data()), id.size()) != "MTrk") {
            in_.Take(length);  // a chunk kind for other readers
            return;
        }
        if (length > in_.Remaining()) {
            throw EventsRefusal{kMidiNotValid};
        }
        ReadTrack(in_.Position() + length);
        ++out_.tracks;
    }

    void ReadTrack(std::size_t end) {
        std::int64_t tick = 0;
        std::optional<std::uint8_t> running;
        open_.reset();
        while (in_.Position() < end) {
            tick += in_.Quantity();
            if ((in_.Peek() & kEventStatusBit) != 0) {
                const std::uint8_t status = in_.Byte();
                if (status >= kSysExStart) {
                    // SysEx and meta events end running status.
                    running.reset();
                    if (!SystemEvent(status, tick)) {
                        break;
                    }
                    continue;
                }
                running = status;
            } else if (!running) {
                throw EventsRefusal{kMidiUnknownEvent};
            }
            MidiFileEvent& event = Add(tick, MidiEventKind::kChannel);
            event.bytes.push_back(*running);
            for (int i = 0; i < DataBytes(*running); ++i) {
                event.bytes.push_back(in_.Byte() & 0x7F);
            }
        }
        // A message still open at the end of its track never ended.
        Close(false);
        // Whatever follows the end of track inside the chunk is skipped.
        if (in_.Position() < end) {
            in_.Take(end - in_.Position());
        }
    }

    // An event from 0xF0 up; false at the end of the track.
    bool SystemEvent(std::uint8_t status, std::int64_t tick) {
        if (status == kMeta) {
            const std::uint8_t type = in_.Byte();
            const auto data = in_.Take(in_.Quantity());
            if (type == kMetaEndOfTrackType) {
                return false;
            }
            MidiFileEvent& event = Add(tick, MidiEventKind::kMeta);
            event.metaType = type;
            event.bytes.assign(data.begin(), data.end());
            return true;
        }
        if (status != kSysExStart && status != kSysExEnd) {
            throw EventsRefusal{kMidiUnknownEvent};
        }
        const auto data = in_.Take(in_.Quantity());
        if (status == kSysExStart) {
            // A new message cuts one still open.
            Close(false);
            MidiFileEvent& event = Add(tick, MidiEventKind::kSysEx);
            event.bytes.push_back(kSysExStart);
            event.bytes.insert(event.bytes.end(), data.begin(), data.end());
            open_ = out_.events.size() - 1;
        } else if (open_) {
            auto& message = out_.events[*open_].bytes;
            message.insert(message.end(), data.begin(), data.end());
        } else {
            MidiFileEvent& event = Add(tick, MidiEventKind::kEscape);
            event.bytes.assign(data.begin(), data.end());
        }
        if (open_ && !out_.events[*open_].bytes.empty() &&
            out_.events[*open_].bytes.back() == kSysExEnd) {
            Close(true);
        }
        return true;
    }

    void Close(bool complete) {
        if (open_) {
            out_.events[*open_].complete = complete;
            open_.reset();
        }
    }

    MidiFileEvent& Add(std::int64_t tick, MidiEventKind kind) {
        if (out_.events.size() >= kMostMidiFileEvents) {
            throw EventsRefusal{kMidiTooManyEvents};
        }
        MidiFileEvent& event = out_.events.emplace_back();
        event.tick = tick;
        event.track = out_.tracks;
        event.kind = kind;
        return event;
    }

    EventCursor in_;
    MidiFileEvents& out_;
    std::optional<std::size_t> open_;  // the SysEx message waiting for its continuation
};

}  // namespace

bool LooksLikeMidiFile(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'M' && bytes[1] == 'T' && bytes[2] == 'h' &&
           bytes[3] == 'd';
}

bool ReadMidiFileEvents(std::span<const std::uint8_t> bytes, MidiFileEvents& events,
                        std::string& error) {
    events = MidiFileEvents();
    if (bytes.size() > kLargestMidiFile) {
        error = kMidiTooLarge;
        return false;
    }
    try {
        EventReader(bytes, events).Run();
    } catch (const EventsRefusal& refusal) {
        error = refusal.message;
        return false;
    }
    return true;
}

std::vector<MidiFileEvent> EventsInPlayOrder(const MidiFileEvents& events) {
    std::vector<MidiFileEvent> ordered = events.events;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.tick < b.tick; });
    return ordered;
}

std::vector<std::uint8_t> SysExBytesOfMidiFile(const MidiFileEvents& events) {
    std::vector<std::uint8_t> bytes;
    for (const MidiFileEvent& event : EventsInPlayOrder(events)) {
        if (event.kind == MidiEventKind::kSysEx || event.kind == MidiEventKind::kEscape) {
            bytes.insert(bytes.end(), event.bytes.begin(), event.bytes.end());
        }
    }
    return bytes;
}

std::vector<double> PlayTimesMs(const MidiFileEvents& events,
                                const std::vector<MidiFileEvent>& inPlayOrder) {
    std::vector<double> times;
    times.reserve(inPlayOrder.size());
    if ((events.division & kEventsSmpteDivision) != 0) {
        // Frames a second (the high byte, negative) and ticks a frame: no tempo applies.
        const int framesPerSecond = -static_cast<std::int8_t>(events.division >> 8);
        const int ticksPerFrame = static_cast<int>(events.division & 0xFF);
        const double ticksPerMs = framesPerSecond * ticksPerFrame / 1000.0;
        for (const MidiFileEvent& event : inPlayOrder) {
            times.push_back(ticksPerMs > 0 ? static_cast<double>(event.tick) / ticksPerMs : 0.0);
        }
        return times;
    }
    const double division = events.division == 0 ? 1.0 : events.division;
    double msPerTick = kDefaultMicrosecondsPerQuarter / 1000.0 / division;
    double lastMs = 0;
    std::int64_t lastTick = 0;
    for (const MidiFileEvent& event : inPlayOrder) {
        const double now = lastMs + static_cast<double>(event.tick - lastTick) * msPerTick;
        times.push_back(now);
        lastMs = now;
        lastTick = event.tick;
        if (event.kind == MidiEventKind::kMeta && event.metaType == kMetaTempoType &&
            event.bytes.size() == 3) {
            const std::uint32_t tempo = (std::uint32_t{event.bytes[0]} << 16) |
                                        (std::uint32_t{event.bytes[1]} << 8) | event.bytes[2];
            msPerTick = tempo / 1000.0 / division;
        }
    }
    return times;
}

}  // namespace tonarch
