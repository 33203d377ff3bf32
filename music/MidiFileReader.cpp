/*
 * Reads a standard MIDI file into a MidiFile of notes and one time signature, apart from the event
 * walker. MidiFileReader::Read clears the file, refuses oversized input, and runs a Reader over a
 * ByteCursor. Any read past the end or any refused content throws a Refusal, which Read turns into
 * the error text. Reader checks the header, reads chunks until the header's track count is met,
 * pairs note-ons with note-offs per channel and key, splits a lone multi-channel track, and then
 * checks the last time signature seen against the division. The path overload first reads the
 * whole file under the same size limit.
 */
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "music/MidiFile.h"
#include "platform/files/AtomicFile.h"

namespace tonarch {

namespace {

constexpr std::uint8_t kStatusBit = 0x80;
constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kSysExEvent = 0xF0;
constexpr std::uint8_t kSysExContinuation = 0xF7;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaTimeSignature = 0x58;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
constexpr std::uint32_t kHeaderLength = 6;
// A quantity is read from at most this many bytes, 28 value bits, so the result fits an int32.
constexpr int kQuantityBytes = 4;
// A denominator beyond 2^15 gives no whole tick per beat at any division.
constexpr int kLargestDenominatorPower = 15;

// Thrown inside the reader only, caught by Read: where the file stops making sense.
struct Refusal {
    std::string_view message;
};

// The bytes of the file with a read position; every read past the end refuses the file.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - at_; }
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
    std::string_view Text(std::size_t count) {
        Need(count);
        // The view points into the caller's bytes and stays valid only as long as they do.
        const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), count);
        at_ += count;
        return text;
    }
    void Skip(std::size_t count) {
        Need(count);
        at_ += count;
    }
    std::size_t Position() const { return at_; }

private:
    // Compares the count with the bytes left instead of adding it to at_, so a huge count cannot
    // wrap. Every read goes through this check and is refused with the general kMidiNotValid.
    void Need(std::size_t count) const {
        if (count > Remaining()) {
            throw Refusal{kMidiNotValid};
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Starts at 4/4 (power 2 gives 1 << 2 = 4), which is what a file without a time signature event
// gets.
struct TimeSignatureEvent {
    std::int32_t numerator = 4;
    int denominatorPower = 2;
};

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, MidiFile& file) : in_(bytes), file_(file) {}

    void Run() {
        if (in_.Remaining() < 4 || in_.Text(4) != "MThd") {
            throw Refusal{kMidiNotValid};
        }
        if (in_.Big(4) != kHeaderLength) {
            throw Refusal{kMidiBadHeader};
        }
        in_.Skip(2);  // the format: 0, 1 and 2 are read alike
        const std::uint32_t trackCount = in_.Big(2);
        // Here the division is ticks per quarter note; a set top bit marks the frame form refused
        // below.
        const std::uint32_t division = in_.Big(2);
        // Top bit set: frames per second and ticks per frame, which the editors cannot count in.
        if (division == 0 || (division & 0x8000U) != 0) {
            throw Refusal{kMidiNoTimeBase};
        }
        // The counter advances only on MTrk chunks, so chunks of other kinds in between are
        // skipped without counting. A file ending before the count is met throws from the cursor.
        for (std::uint32_t track = 0; track < trackCount;) {
            if (ReadChunk()) {
                ++track;
            }
        }
        // Both steps run once all tracks are read. signature_ holds the last time signature event
        // met in any track, since each one overwrites it.
        SplitByChannel();
        // The power is checked before the shift so 1 << power stays defined. A false from Set is
        // also reported as kMidiNoTimeBase.
        if (signature_.denominatorPower > kLargestDenominatorPower ||
            !file_.timeSignature.Set(signature_.numerator,
                                     std::int32_t{1} << signature_.denominatorPower,
                                     static_cast<std::int32_t>(division))) {
            throw Refusal{kMidiNoTimeBase};
        }
    }

private:
    // One chunk where a track is due; false for a chunk of another kind, skipped.
    bool ReadChunk() {
        // Text throws when the id runs past the end, so a file ending between chunks is refused.
        const std::string_view id = in_.Text(4);
        const bool letters = std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        // Other chunk kinds are for other readers; anything else is no chunk at all.
        if (!letters) {
            throw Refusal{kMidiBadTrackHeader};
        }
        const std::uint32_t length = in_.Big(4);
        if (id != "MTrk") {
            in_.Skip(length);
            return false;
        }
        MidiTrack track;
        ReadTrackEvents(length, track);
        // Tracks without notes, such as tempo-only tracks, are dropped but still count toward the
        // header's track count.
        if (!track.notes.empty()) {
            file_.tracks.push_back(std::move(track));
        }
        return true;
    }

    void ReadTrackEvents(std::uint32_t length, MidiTrack& track) {
        const std::size_t begin = in_.Position();
        // Offset into this chunk, measured against length to end the loop.
        auto consumed = [&] { return in_.Position() - begin; };
        // The open notes of each channel and key, newest last: a note-off closes the newest.
        std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::size_t>> open;
        std::int64_t time = 0;
        // Set by every status byte, SysEx and meta ones included, and used when a value byte comes
        // first. It starts empty in each track.
        std::optional<std::uint8_t> running;
        while (consumed() < length) {
            time += Quantity();
            // Ticks add up in int64 and are refused with kMidiTooLong once past int32, because
            // note starts are stored as int32.
            if (time > std::numeric_limits<std::int32_t>::max()) {
                throw Refusal{kMidiTooLong};
            }
            if ((in_.Peek() & kStatusBit) != 0) {
                running = in_.Byte();
            } else if (!running) {
                throw Refusal{kMidiUnknownEvent};
            }
            const std::uint8_t status = *running;
            const auto now = static_cast<std::int32_t>(time);
            const std::int32_t channel = status & 0x0F;
            switch (status & 0xF0) {
                case 0x90: {
                    // Value bytes are masked to seven bits instead of being checked.
                    const std::int32_t key = in_.Byte() & 0x7F;
                    const std::int32_t velocity = in_.Byte() & 0x7F;
                    // A note-on with velocity 0 is taken as a note-off.
                    if (velocity != 0) {
                        // notes_ counts across all tracks, so kMostMidiNotes limits the whole
                        // file.
                        if (++notes_ > kMostMidiNotes) {
                            throw Refusal{kMidiTooManyNotes};
                        }
                        open[{channel, key}].push_back(track.notes.size());
                        // Duration 0 marks a note still open; a note that is never closed keeps 0.
                        track.notes.push_back({now, channel, key, velocity, 0});
                    } else {
                        NoteOff(track, open, channel, key, now);
                    }
                    continue;
                }
                case 0x80: {
                    const std::int32_t key = in_.Byte() & 0x7F;
                    // The release velocity is not kept.
                    in_.Skip(1);
                    NoteOff(track, open, channel, key, now);
                    continue;
                }
                // Aftertouch, controllers and pitch bend carry two values, while program change
                // and channel pressure carry one. None of them is kept.
                case 0xA0:
                case 0xB0:
                case 0xE0:
                    in_.Skip(2);
                    continue;
                case 0xC0:
                case 0xD0:
                    in_.Skip(1);
                    continue;
                default:
                    break;
            }
            // SysEx data is skipped by its length.
            if (status == kSysExEvent || status == kSysExContinuation) {
                in_.Skip(static_cast<std::size_t>(Quantity()));
            } else if (status == kMetaEvent) {
                if (!MetaEvent()) {
                    return;
                }
            } else {
                throw Refusal{kMidiUnknownEvent};
            }
        }
    }

    // A meta event after its status; false at the end of the track.
    bool MetaEvent() {
        // Reads the type, then a variable-length length. Tempo and time signature events must have
        // exactly their standard lengths.
        const std::uint8_t type = in_.Byte();
        const auto length = static_cast<std::size_t>(Quantity());
        switch (type) {
            case kMetaTempo:
                if (length != 3) {
                    throw Refusal{kMidiBadTempo};
                }
                // Notes need no tempo, so it is skipped once its length is known to be right.
                in_.Skip(3);
                return true;
            case kMetaTimeSignature:
                if (length != 4) {
                    throw Refusal{kMidiBadTimeSignature};
                }
                // The numerator and the denominator's power of two are kept; the other two bytes
                // are skipped.
                signature_.numerator = in_.Byte();
                signature_.denominatorPower = in_.Byte();
                in_.Skip(2);
                return true;
            case kMetaEndOfTrack:
                in_.Skip(length);
                return false;
            default:
                in_.Skip(length);
                return true;
        }
    }

    // A note-off with no open note of that channel and key is ignored.
    static void NoteOff(
        MidiTrack& track,
        std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::size_t>>& open,
        std::int32_t channel, std::int32_t key, std::int32_t now) {
        const auto found = open.find({channel, key});
        if (found == open.end() || found->second.empty()) {
            return;
        }
        // The newest open note is closed, so overlapping notes on one key close last-in first-out.
        MidiNote& note = track.notes[found->second.back()];
        note.duration = now - note.start;
        // A note-off at the note-on's own tick leaves it open for a later one.
        if (note.duration != 0) {
            found->second.pop_back();
        }
    }

    // At most four bytes of seven bits, the last one ending it whatever its top bit.
    std::int32_t Quantity() {
        // For example, bytes 0x81 0x00 give (1 << 7) | 0 = 128. When all four bytes have the top
        // bit set, reading still stops after the fourth.
        std::int32_t value = 0;
        for (int i = 0; i < kQuantityBytes; ++i) {
            const std::uint8_t byte = in_.Byte();
            value = (value << 7) | (byte & 0x7F);
            if ((byte & kStatusBit) == 0) {
                break;
            }
        }
        return value;
    }

    // A single track of several channels becomes one track per channel, in the order the
    // channels first appear.
    void SplitByChannel() {
        // Splits only when exactly one track with notes was kept.
        if (file_.tracks.size() != 1) {
            return;
        }
        const MidiTrack& only = file_.tracks.front();
        // ReadChunk keeps no track without notes, so front() has an element.
        const std::int32_t first = only.notes.front().channel;
        if (std::all_of(only.notes.begin(), only.notes.end(),
                        [first](const MidiNote& note) { return note.channel == first; })) {
            return;
        }
        std::vector<MidiTrack> split;
        for (const MidiNote& note : only.notes) {
            // Each split track is found by the channel of its first note, and notes keep their
            // order within a channel.
            auto target = std::find_if(split.begin(), split.end(), [&note](const MidiTrack& t) {
                return t.notes.front().channel == note.channel;
            });
            if (target == split.end()) {
                split.emplace_back();
                target = split.end() - 1;
            }
            target->notes.push_back(note);
        }
        file_.tracks = std::move(split);
    }

    ByteCursor in_;
    MidiFile& file_;
    TimeSignatureEvent signature_;
    std::size_t notes_ = 0;
};

}  // namespace

bool MidiFileReader::Read(std::span<const std::uint8_t> bytes, MidiFile& file, std::string& error) {
    // Cleared before any check so a failed read leaves no notes from an earlier file.
    file.tracks.clear();
    file.timeSignature = TimeSignature();
    if (bytes.size() > kLargestMidiFile) {
        error = kMidiTooLarge;
        return false;
    }
    try {
        // On a Refusal, tracks already pushed stay in file.
        Reader(bytes, file).Run();
    } catch (const Refusal& refusal) {
        error = refusal.message;
        return false;
    }
    return true;
}

bool MidiFileReader::Read(const std::filesystem::path& path, MidiFile& file, std::string& error) {
    // The name is set even when the read then fails.
    file.fileName = path;
    file.tracks.clear();
    file.timeSignature = TimeSignature();
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = kMidiNotValid;
        return false;
    }
    std::string readError;
    const auto content = ReadWholeFile(fd.Get(), kLargestMidiFile, readError);
    if (!content) {
        // When the read fails, a file that fstat shows as larger than kLargestMidiFile is reported
        // as too large; any other failure is reported as not valid.
        struct stat status {};
        const bool large = ::fstat(fd.Get(), &status) == 0 &&
                           static_cast<std::uint64_t>(status.st_size) > kLargestMidiFile;
        error = large ? kMidiTooLarge : kMidiNotValid;
        return false;
    }
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
    return Read(bytes, file, error);
}

bool MidiFile::Read(const std::filesystem::path& path, std::string& error) {
    MidiFileReader reader;
    // Hands this file to a fresh MidiFileReader as the target.
    return reader.Read(path, *this, error);
}

}  // namespace tonarch
