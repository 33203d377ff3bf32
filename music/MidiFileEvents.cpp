/*
 * Turns a standard MIDI file into a flat list of its events by running the shared walker with a
 * visitor that copies each reported event into MidiFileEvents and rebuilds SysEx messages from
 * their packets. ReadMidiFileEvents resets the output, refuses oversized input, runs the walk, and
 * turns the walker's fault or the gatherer's event cap into an error text. The other functions
 * work on a result already read: EventsInPlayOrder merges the tracks by tick, and
 * SysExBytesOfMidiFile and PlayTimesMs use that order to give the SysEx stream a sequencer would
 * send and each event's time in milliseconds.
 */
#include "music/MidiFileEvents.h"

#include <algorithm>
#include <optional>

#include "music/MidiFile.h"
#include "music/MidiFileWalk.h"

namespace tonarch {
namespace {

constexpr std::uint8_t kEventsSysExStart = 0xF0;
constexpr std::uint8_t kEventsSysExEnd = 0xF7;
constexpr std::uint32_t kEventsSmpteDivision = 0x8000U;

// Faults with no text of their own, such as kNoHeader, kLongNumber, kStatusAsValue, kPastTheEnd
// and kInsideAnEvent, fall to the general kMidiNotValid.
std::string_view TextOf(MidiWalkFault fault) {
    switch (fault) {
        case MidiWalkFault::kHeaderLength:
            return kMidiBadHeader;
        case MidiWalkFault::kNoTimeBase:
            return kMidiNoTimeBase;
        case MidiWalkFault::kChunkName:
            return kMidiBadTrackHeader;
        case MidiWalkFault::kNoStatus:
        case MidiWalkFault::kUnknownStatus:
            return kMidiUnknownEvent;
        default:
            return kMidiNotValid;
    }
}

// Gathers the walked events, joining a SysEx message's packets where its first one stands.
class EventGatherer : public MidiWalkVisitor {
public:
    explicit EventGatherer(MidiFileEvents& out) : out_(out) {}

    bool TooMany() const { return tooMany_; }

    void Header(const MidiWalkHeader& header) override {
        out_.format = header.format;
        out_.division = header.division;
    }

    bool Event(const MidiWalkEvent& walked) override {
        // A continuation packet is appended to the message opened by the last kSysExStart. This
        // relies on the walker reporting kSysExMore only while its own open flag is set, which
        // open_ follows packet by packet, so open_ holds a value here. Packets add no event, so
        // they do not count toward kMostMidiFileEvents.
        if (walked.kind == MidiWalkKind::kSysExMore) {
            auto& message = out_.events[*open_].bytes;
            message.insert(message.end(), walked.data.begin(), walked.data.end());
            CloseWhenEnded();
            return true;
        }
        // The cap is checked before an event is added, so at most kMostMidiFileEvents are stored.
        // Returning false stops the walk with problem.fault left at kNone, and TooMany tells
        // ReadMidiFileEvents why.
        if (out_.events.size() >= kMostMidiFileEvents) {
            tooMany_ = true;
            return false;
        }
        MidiFileEvent& event = out_.events.emplace_back();
        event.tick = walked.tick;
        event.track = walked.track;
        switch (walked.kind) {
            case MidiWalkKind::kChannel:
                event.kind = MidiEventKind::kChannel;
                // The status goes ahead of the values, so a message read under running status
                // comes out whole: a note-on under running status 0x90 holds 0x90, then key and
                // velocity.
                event.bytes.push_back(walked.status);
                break;
            case MidiWalkKind::kMeta:
                event.kind = MidiEventKind::kMeta;
                event.metaType = walked.metaType;
                break;
            case MidiWalkKind::kEscape:
                event.kind = MidiEventKind::kEscape;
                break;
            default:
                // A new message cuts one still open.
                Close(false);
                event.kind = MidiEventKind::kSysEx;
                // The walker's data starts after the 0xF0, so the 0xF0 is put back here to make
                // the message complete as sent.
                event.bytes.push_back(kEventsSysExStart);
                open_ = out_.events.size() - 1;
                break;
        }
        event.bytes.insert(event.bytes.end(), walked.data.begin(), walked.data.end());
        // Closes a SysEx message whose bytes now end with 0xF7. A kSysExStart packet that already
        // ends so is opened and closed in this same call.
        CloseWhenEnded();
        return true;
    }

    void TrackEnd(std::size_t track) override {
        // A message still open at the end of its track never ended.
        Close(false);
        // tracks counts the track chunks walked to their end and is set from the walker's
        // zero-based index.
        out_.tracks = track + 1;
    }

private:
    void CloseWhenEnded() {
        // An open message holds at least its 0xF0, so back() has an element.
        if (open_ && out_.events[*open_].bytes.back() == kEventsSysExEnd) {
            Close(true);
        }
    }

    void Close(bool complete) {
        if (open_) {
            out_.events[*open_].complete = complete;
            open_.reset();
        }
    }

    MidiFileEvents& out_;
    std::optional<std::size_t> open_;  // the SysEx message waiting for its continuation
    bool tooMany_ = false;
};

}  // namespace

bool LooksLikeMidiFile(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'M' && bytes[1] == 'T' && bytes[2] == 'h' &&
           bytes[3] == 'd';
}

bool ReadMidiFileEvents(std::span<const std::uint8_t> bytes, MidiFileEvents& events,
                        std::string& error) {
    // Cleared first so that on failure events holds only what this call gathered before the fault.
    events = MidiFileEvents();
    if (bytes.size() > kLargestMidiFile) {
        error = kMidiTooLarge;
        return false;
    }
    EventGatherer gatherer(events);
    MidiWalkProblem problem;
    if (!WalkMidiFile(bytes, gatherer, problem)) {
        // The cap is tested first because a stop by the visitor leaves problem.fault at kNone,
        // which TextOf alone would map to the general text.
        error = gatherer.TooMany() ? kMidiTooManyEvents : TextOf(problem.fault);
        return false;
    }
    return true;
}

std::vector<MidiFileEvent> EventsInPlayOrder(const MidiFileEvents& events) {
    std::vector<MidiFileEvent> ordered = events.events;
    // A stable sort on tick only. Events enter track by track, so at equal ticks a track keeps its
    // own order and lower tracks come first.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.tick < b.tick; });
    return ordered;
}

std::vector<std::uint8_t> SysExBytesOfMidiFile(const MidiFileEvents& events) {
    std::vector<std::uint8_t> bytes;
    for (const MidiFileEvent& event : EventsInPlayOrder(events)) {
        // SysEx events already carry their leading 0xF0 and escapes hold their bytes as they
        // stand, so plain concatenation gives the stream.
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
    // A zero division is taken as 1 so msPerTick stays finite.
    const double division = events.division == 0 ? 1.0 : events.division;
    // At the default tempo and a division of 96, msPerTick is 500000 / 1000 / 96, about 5.21 ms.
    double msPerTick = kDefaultMicrosecondsPerQuarter / 1000.0 / division;
    double lastMs = 0;
    std::int64_t lastTick = 0;
    for (const MidiFileEvent& event : inPlayOrder) {
        // Time builds up one segment at a time from the last event, so a tempo change affects only
        // the ticks after it. Tempo events of any track act on all tracks here.
        const double now = lastMs + static_cast<double>(event.tick - lastTick) * msPerTick;
        times.push_back(now);
        lastMs = now;
        lastTick = event.tick;
        // A tempo event's own time uses the previous rate, and events that share its tick add no
        // further time. Tempo data of any other length is ignored. For example, bytes 0x07 0xA1
        // 0x20 give 500000 µs a quarter.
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
