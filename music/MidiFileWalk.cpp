/*
 * Walks a standard MIDI file once and reports its header, each event and each track end to a
 * MidiWalkVisitor, keeping none of them. Walker holds a read position and a limit, which is the
 * end of the current track chunk while one is read, so no event can be read past its chunk. A
 * broken byte fills MidiWalkProblem with the fault, track and position and throws WalkStop. A
 * visitor returning false throws WalkStop with no fault, and WalkMidiFile returns false for both.
 * Event data are spans into the caller's bytes and stay valid only while those bytes do.
 */
#include "music/MidiFileWalk.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace tonarch {
namespace {

constexpr std::uint8_t kWalkStatusBit = 0x80;
constexpr std::uint8_t kWalkSysExStart = 0xF0;
constexpr std::uint8_t kWalkSysExEnd = 0xF7;
constexpr std::uint8_t kWalkMeta = 0xFF;
constexpr std::uint8_t kWalkEndOfTrack = 0x2F;
constexpr std::uint32_t kWalkHeaderLength = 6;
constexpr int kWalkMostNumberBytes = 4;

// Thrown inside the walker only, caught by WalkMidiFile.
struct WalkStop {};

class Walker {
public:
    Walker(std::span<const std::uint8_t> bytes, MidiWalkVisitor& visitor, MidiWalkProblem& problem)
        : bytes_(bytes), limit_(bytes.size()), visitor_(visitor), problem_(problem) {}

    void Run() {
        // Eight bytes are needed to read the id and the length word; shorter input is kNoHeader.
        if (bytes_.size() < 8 || std::string_view(Chars(0), 4) != "MThd") {
            Fail(MidiWalkFault::kNoHeader);
        }
        at_ = 4;
        if (Big(4, MidiWalkFault::kNoHeader) != kWalkHeaderLength) {
            Fail(MidiWalkFault::kHeaderLength);
        }
        MidiWalkHeader header;
        header.format = Big(2, MidiWalkFault::kNoHeader);
        header.tracks = Big(2, MidiWalkFault::kNoHeader);
        header.division = Big(2, MidiWalkFault::kNoHeader);
        // A frame-based division is passed on; only 0 is refused.
        if (header.division == 0) {
            Fail(MidiWalkFault::kNoTimeBase);
        }
        visitor_.Header(header);
        // Stops once the header's count of track chunks is read. Chunk fails with kPastTheEnd if
        // the file ends first, and bytes after the last track are never read.
        while (track_ < header.tracks) {
            Chunk();
        }
    }

private:
    const char* Chars(std::size_t at) const {
        return reinterpret_cast<const char*>(bytes_.data() + at);
    }

    [[noreturn]] void Fail(MidiWalkFault fault, std::uint8_t byte = 0) {
        problem_.fault = fault;
        problem_.track = track_;
        problem_.at = at_;
        problem_.byte = byte;
        throw WalkStop{};
    }

    void Need(std::size_t count, MidiWalkFault fault) {
        // at_ never passes limit_, so the subtraction gives the bytes left without wrapping.
        if (count > limit_ - at_) {
            Fail(fault);
        }
    }

    std::uint32_t Big(int count, MidiWalkFault fault) {
        Need(static_cast<std::size_t>(count), fault);
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | bytes_[at_++];
        }
        return value;
    }

    std::uint8_t Byte() {
        Need(1, MidiWalkFault::kInsideAnEvent);
        return bytes_[at_++];
    }

    // For example, 0x83 0x60 gives (3 << 7) | 0x60 = 480.
    std::uint32_t Number() {
        const std::size_t from = at_;
        std::uint32_t value = 0;
        for (int i = 0; i < kWalkMostNumberBytes; ++i) {
            const std::uint8_t byte = Byte();
            value = (value << 7) | (byte & 0x7FU);
            if ((byte & kWalkStatusBit) == 0) {
                return value;
            }
        }
        // Rewinds so that problem.at points at the number's first byte.
        at_ = from;
        Fail(MidiWalkFault::kLongNumber);
    }

    void Chunk() {
        Need(8, MidiWalkFault::kPastTheEnd);
        const std::string_view id(Chars(at_), 4);
        const bool letters = std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (!letters) {
            Fail(MidiWalkFault::kChunkName);
        }
        at_ += 4;
        const std::uint32_t length = Big(4, MidiWalkFault::kPastTheEnd);
        // Compared with the bytes left instead of at_ + length, so a huge length cannot wrap.
        if (length > limit_ - at_) {
            Fail(MidiWalkFault::kPastTheEnd);
        }
        const std::size_t end = at_ + length;
        if (id == "MTrk") {
            // Narrowing limit_ keeps every read of the track inside its chunk. It is set back to
            // the whole file before TrackEnd.
            limit_ = end;
            Track();
            limit_ = bytes_.size();
            visitor_.TrackEnd(track_);
            ++track_;
        }
        // A chunk of another kind, or what follows the end of a track inside its chunk.
        at_ = end;
    }

    void Track() {
        std::int64_t tick = 0;
        std::optional<std::uint8_t> running;
        bool open = false;
        while (at_ < limit_) {
            tick += Number();
            MidiWalkEvent event;
            event.track = track_;
            event.tick = tick;
            const std::uint8_t first = Byte();
            if ((first & kWalkStatusBit) != 0) {
                event.status = first;
            } else if (running) {
                event.status = *running;
                // The value byte is put back so Take reads it as the first value.
                --at_;
            } else {
                // Steps back so that problem.at points at the byte without a status.
                --at_;
                Fail(MidiWalkFault::kNoStatus);
            }
            if (event.status < kWalkSysExStart) {
                running = event.status;
                // 0xC0 and 0xD0 messages carry one value, the other channel messages two.
                const std::size_t count = (event.status & 0xE0) == 0xC0 ? 1 : 2;
                Need(count, MidiWalkFault::kInsideAnEvent);
                for (std::size_t i = 0; i < count; ++i) {
                    if ((bytes_[at_ + i] & kWalkStatusBit) != 0) {
                        // Moves to the offending byte before failing, so that problem.at names it.
                        at_ += i;
                        Fail(MidiWalkFault::kStatusAsValue);
                    }
                }
                Take(event, count);
                Report(event);
                continue;
            }
            // A SysEx or meta event ends running status, so a value byte right after one is
            // kNoStatus.
            running.reset();
            if (event.status == kWalkMeta) {
                event.kind = MidiWalkKind::kMeta;
                event.metaType = Byte();
                Take(event, Number());
                // The end of track is not reported, and Chunk then moves past any bytes left in
                // the chunk.
                if (event.metaType == kWalkEndOfTrack) {
                    return;
                }
                Report(event);
                continue;
            }
            if (event.status != kWalkSysExStart && event.status != kWalkSysExEnd) {
                --at_;
                Fail(MidiWalkFault::kUnknownStatus, event.status);
            }
            // 0xF7 continues the message only while one is open; otherwise it is an escape, and
            // escapes leave open unchanged.
            event.kind = event.status == kWalkSysExStart ? MidiWalkKind::kSysExStart
                         : open                          ? MidiWalkKind::kSysExMore
                                                         : MidiWalkKind::kEscape;
            Take(event, Number());
            if (event.kind != MidiWalkKind::kEscape) {
                // A packet with bytes leaves the message open unless its last byte is 0xF7. An
                // empty 0xF0 packet opens it, and an empty continuation changes nothing. open is
                // local to each Track call, so the end of a track drops it.
                open = event.data.empty() ? event.kind == MidiWalkKind::kSysExStart || open
                                          : event.data.back() != kWalkSysExEnd;
            }
            Report(event);
        }
    }

    void Take(MidiWalkEvent& event, std::size_t count) {
        Need(count, MidiWalkFault::kInsideAnEvent);
        // at is where data begins in the file, after the length number.
        event.at = at_;
        event.data = bytes_.subspan(at_, count);
        at_ += count;
    }

    void Report(const MidiWalkEvent& event) {
        // A false from the visitor ends the walk with problem.fault still at the kNone set in
        // WalkMidiFile.
        if (!visitor_.Event(event)) {
            throw WalkStop{};
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::size_t limit_;  // the end of the chunk being read, or of the file
    std::size_t track_ = 0;
    MidiWalkVisitor& visitor_;
    MidiWalkProblem& problem_;
};

}  // namespace

bool WalkMidiFile(std::span<const std::uint8_t> bytes, MidiWalkVisitor& visitor,
                  MidiWalkProblem& problem) {
    // Reset first so a stop by the visitor can be told apart by kNone.
    problem = MidiWalkProblem();
    try {
        Walker(bytes, visitor, problem).Run();
    } catch (const WalkStop&) {
        return false;
    }
    return true;
}

}  // namespace tonarch
