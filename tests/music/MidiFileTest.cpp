// Standard MIDI files: what the reader makes of real and hostile files, and the writer's bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "music/MidiFile.h"
#include "support/MidiFileBuilder.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;
using B = MidiFileBuilder;

// Shorthand for the builder's variable-length quantity encoding of value.
B::Bytes Q(std::uint32_t value) {
    return B::Quantity(value);
}

// A fresh reader is used on each call, so no state carries between cases. The file is returned
// even when reading fails, and ok tells which happened.
MidiFile ReadBytes(const Bytes& bytes, std::string& error, bool& ok) {
    MidiFile file;
    MidiFileReader reader;
    ok = reader.Read(bytes, file, error);
    return file;
}

// One track of events in a file of format, with the end of track appended.
Bytes OneTrack(const Bytes& events, std::uint16_t division = 96, std::uint16_t format = 0) {
    // The builder's arguments are format, track count and division.
    return B(format, 1, division).Track(B::Join({events, B::EndOfTrack()})).Get();
}

// A MidiNote is written as start, channel, key, velocity, duration, as the cases read it: 0x90 60
// 100 at tick 0, closed 24 ticks later, is {0, 0, 60, 100, 24}. check adds any assertions a case
// needs and is skipped when left null.
struct ReadCase {
    const char* name;
    Bytes file;
    std::vector<std::vector<MidiNote>> tracks;
    std::function<void(const MidiFile&)> check = nullptr;
};

TEST(MidiFileReaderTest, ReadsNotesAsTheFileHoldsThem) {
    // Overlapping notes of key 60 open at ticks 0 and 16. The off at 32 closes the second (16
    // ticks) and the off at 48 the first (48 ticks). A note never closed reads with duration 0.
    // Four delta bytes 0x81 0x80 0x80 0x80 give 2^21 = 2097152, and the next byte is taken as
    // status. A single track is split by channel in the order the channels first sound. The MTrk
    // declared 2 bytes long keeps the note whose data runs past it, and the next chunk is sought
    // after that note.
    const std::vector<ReadCase> cases = {
        {"velocity-0 note-on closes the note",
         OneTrack({0x00, 0x90, 60, 100, 0x18, 0x90, 60, 0x00}),
         {{{0, 0, 60, 100, 24}}}},
        {"overlapping notes of one key close last in, first out",
         OneTrack({0x00, 0x91, 60, 100, 0x10, 0x91, 60, 80, 0x10, 0x81, 60, 0, 0x10, 0x81, 60, 0}),
         {{{0, 1, 60, 100, 48}, {16, 1, 60, 80, 16}}}},
        {"a note-off at the note-on's tick leaves it open; one without a note is ignored",
         OneTrack({0x00, 0x90, 60,   100,  0x00, 0x80, 60,   0,    0x20, 0x80,
                   60,   0,    0x00, 0x80, 61,   0,    0x00, 0x90, 62,   50}),
         {{{0, 0, 60, 100, 32}, {32, 0, 62, 50, 0}}}},
        {"a tempo track without notes is dropped",
         B(1, 2, 480)
             .Track(B::Join({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, B::EndOfTrack()}))
             .Track(B::Join({{0x00, 0x90, 64, 90, 0x60, 0x80, 64, 0}, B::EndOfTrack()}))
             .Get(),
         {{{0, 0, 64, 90, 96}}},
         [](const MidiFile& file) { EXPECT_EQ(file.timeSignature.TicksPerQuarter(), 480); }},
        {"one track of channels 10 then 1 is split in that order",
         OneTrack({0x00, 0x99, 36, 100, 0x00, 0x90, 60, 90, 0x10, 0x89, 36, 0,
                   0x00, 0x80, 60, 0,   0x00, 0x99, 38, 80, 0x10, 0x89, 38, 0}),
         {{{0, 9, 36, 100, 16}, {16, 9, 38, 80, 16}}, {{0, 0, 60, 90, 16}}}},
        {"two tracks are never split, whatever their channels",
         B(1, 2)
             .Track(B::Join({{0x00, 0x99, 36, 100, 0x00, 0x90, 60, 90}, B::EndOfTrack()}))
             .Track(B::Join({{0x00, 0x92, 61, 90}, B::EndOfTrack()}))
             .Get(),
         {{{0, 9, 36, 100, 0}, {0, 0, 60, 90, 0}}, {{0, 2, 61, 90, 0}}}},
        {"5/4 counts four beats a bar",
         OneTrack({0x00, 0xFF, 0x58, 0x04, 0x05, 0x02, 0x18, 0x08, 0x00, 0x90, 60, 1}),
         {{{0, 0, 60, 1, 0}}},
         [](const MidiFile& file) {
             EXPECT_EQ(file.timeSignature.BeatsPerBar(), 4);
             EXPECT_EQ(file.timeSignature.BeatUnit(), 4);
         }},
        {"no time signature is 4/4 at the file's division",
         OneTrack({0x00, 0x90, 60, 100}, 480),
         {{{0, 0, 60, 100, 0}}},
         [](const MidiFile& file) {
             EXPECT_EQ(file.timeSignature.BeatsPerBar(), 4);
             EXPECT_EQ(file.timeSignature.BeatUnit(), 4);
             // 4/4 at 480 ticks a quarter gives 4 × 480 = 1920.
             EXPECT_EQ(file.timeSignature.TicksPerBar(), 1920);
         }},
        {"the last time signature of any chunk counts",
         B(1, 2)
             .Track(B::Join({{0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}, B::EndOfTrack()}))
             .Track(B::Join({{0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08, 0x00, 0x90, 60, 100},
                             B::EndOfTrack()}))
             .Get(),
         {{{0, 0, 60, 100, 0}}},
         [](const MidiFile& file) {
             EXPECT_EQ(file.timeSignature.BeatsPerBar(), 6);
             // The 6/8 of the second track replaces the 3/4 of the first; the denominator byte 3
             // means 2^3 = 8.
             EXPECT_EQ(file.timeSignature.BeatUnit(), 8);
         }},
        {"deltas of 70000 and 2^28-1 ticks",
         OneTrack(B::Join({Q(70000), {0x90, 60, 100}, Q(268435455), {0x80, 60, 0}})),
         {{{70000, 0, 60, 100, 268435455}}}},
        {"a quantity ends after its fourth byte whatever its top bit",
         OneTrack({0x81, 0x80, 0x80, 0x80, 0x90, 60, 100}),
         {{{2097152, 0, 60, 100, 0}}}},
        {"running status carries notes and controllers",
         OneTrack({0x00, 0x90, 60,   100,  0x10, 62, 90,   0x00, 60,   0,
                   0x00, 0xB0, 7,    100,  0x00, 10, 64,   0x00, 0xC0, 5,
                   0x00, 6,    0x00, 0xE0, 0,    64, 0x10, 0x80, 62,   0}),
         {{{0, 0, 60, 100, 16}, {16, 0, 62, 90, 16}}}},
        {"a data byte after a meta event is the type of another meta event",
         OneTrack({0x00, 0xFF, 0x03, 0x01, 'A', 0x00, 0x03, 0x02, 'B', 'C', 0x00, 0x90, 60, 100}),
         {{{0, 0, 60, 100, 0}}}},
        {"SysEx events and their continuations are read past",
         OneTrack(
             {0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7, 0x00, 0xF7, 0x01, 0xF7, 0x00, 0x90, 60, 100}),
         {{{0, 0, 60, 100, 0}}}},
        {"a chunk of another kind is skipped by its length",
         B(1, 1)
             .Chunk("XFih", {1, 2, 3, 0x90}, 4)
             .Track(B::Join({{0x00, 0x90, 60, 100}, B::EndOfTrack()}))
             .Get(),
         {{{0, 0, 60, 100, 0}}}},
        {"a chunk ends when an event passes its length",
         B(1, 2).Chunk("MTrk", {0x00, 0x90, 60, 100}, 2).Track({0x00, 0x90, 61, 100}).Get(),
         {{{0, 0, 60, 100, 0}}, {{0, 0, 61, 100, 0}}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        bool ok = false;
        const MidiFile file = ReadBytes(c.file, error, ok);
        ASSERT_TRUE(ok) << error;
        // An ASSERT failure ends the whole test, so later cases are not run. The track count is
        // asserted before the loop indexes file.tracks by the expected count.
        ASSERT_EQ(file.tracks.size(), c.tracks.size());
        for (std::size_t t = 0; t < c.tracks.size(); ++t) {
            EXPECT_EQ(file.tracks[t].notes, c.tracks[t]) << "track " << t;
        }
        if (c.check) {
            c.check(file);
        }
    }
}

// Each refusal must carry one exact message. A division with its top bit set (0xE728) counts
// frames rather than ticks and gives no time base, like 0. A denominator of 2^6 at 8 ticks a
// quarter would make a beat half a tick.
TEST(MidiFileReaderTest, RefusesWhatItCannotReadWithItsMessage) {
    const struct {
        const char* name;
        Bytes file;
        std::string_view message;
    } cases[] = {
        {"no MThd", {'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, kMidiNotValid},
        {"three bytes", {'M', 'T', 'h'}, kMidiNotValid},
        {"empty", {}, kMidiNotValid},
        {"header length 7", {'M', 'T', 'h', 'd', 0, 0, 0, 7, 0, 0, 0, 1, 0, 96, 0}, kMidiBadHeader},
        {"a chunk that is no chunk", B(0, 1).Chunk("MT\x01k", {}, 0).Get(), kMidiBadTrackHeader},
        {"bytes after the end of track",
         B(1, 2).Track(B::Join({B::EndOfTrack(), {0, 0, 0, 0}})).Track(B::EndOfTrack()).Get(),
         kMidiBadTrackHeader},
        {"tempo of 2 bytes", OneTrack({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), kMidiBadTempo},
        {"time signature of 3 bytes", OneTrack({0x00, 0xFF, 0x58, 0x03, 4, 2, 24}),
         kMidiBadTimeSignature},
        {"status F1", OneTrack({0x00, 0xF1, 0x00}), kMidiUnknownEvent},
        {"status FE", OneTrack({0x00, 0xFE}), kMidiUnknownEvent},
        {"data before any status", OneTrack({0x00, 60, 100}), kMidiUnknownEvent},
        {"division 0", OneTrack({0x00, 0x90, 60, 100}, 0), kMidiNoTimeBase},
        {"SMPTE division", OneTrack({0x00, 0x90, 60, 100}, 0xE728), kMidiNoTimeBase},
        {"numerator 0", OneTrack({0x00, 0xFF, 0x58, 0x04, 0, 2, 24, 8}), kMidiNoTimeBase},
        {"denominator 2^40", OneTrack({0x00, 0xFF, 0x58, 0x04, 4, 40, 24, 8}), kMidiNoTimeBase},
        {"denominator beyond the division", OneTrack({0x00, 0xFF, 0x58, 0x04, 4, 6, 24, 8}, 8),
         kMidiNoTimeBase},
        {"a chunk declared 2^28-1 long in a small file",
         B(0, 1).Chunk("MTrk", {0x00, 0x90, 60, 100}, 268435455).Get(), kMidiNotValid},
        {"an alien chunk longer than the file", B(0, 1).Chunk("XFih", {1, 2}, 0xFFFFFFFF).Get(),
         kMidiNotValid},
        {"fewer chunks than the header counts", B(1, 3).Track(B::EndOfTrack()).Get(),
         kMidiNotValid},
        {"a time beyond 2^31-1 ticks",
         [] {
             // Nine deltas of 2^28 − 1 sum to 2415919095, past 2^31 − 1 = 2147483647, while each
             // quantity on its own is valid.
             Bytes events;
             for (int i = 0; i < 9; ++i) {
                 events = B::Join({events, Q(268435455), {0xB0, 7, 100}});
             }
             return OneTrack(events);
         }(),
         kMidiTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        bool ok = true;
        ReadBytes(c.file, error, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.message);
    }
}

// Any truncation, whether at a header, a length, a quantity or in the middle of an event, must
// give kMidiNotValid and no other message.
TEST(MidiFileReaderTest, EveryPrefixOfAFileIsRefusedAsInvalid) {
    const Bytes whole =
        B(1, 2)
            .Track(B::Join({{0x00, 0xFF, 0x58, 0x04, 3,    2,  24,  8,    0x00, 0xFF, 0x51, 0x03,
                             1,    2,    3,    0x00, 0x90, 60, 100, 0x81, 0x00, 0x80, 60,   0},
                            B::EndOfTrack()}))
            .Track(B::Join(
                {{0x00, 0xF0, 0x02, 0x01, 0xF7, 0x00, 0x91, 62, 90, 0x10, 62, 0}, B::EndOfTrack()}))
            .Get();
    std::string error;
    bool ok = false;
    const MidiFile file = ReadBytes(whole, error, ok);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(file.tracks.size(), 2U);
    // The note-off follows the delta 0x81 0x00, that is 1 × 128 + 0 = 128 ticks.
    EXPECT_EQ(file.tracks[0].notes, (std::vector<MidiNote>{{0, 0, 60, 100, 128}}));
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // size runs from 0 up to one byte short of the whole, so the empty file is among the
        // prefixes.
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        error.clear();
        ReadBytes(prefix, error, ok);
        EXPECT_FALSE(ok) << size;
        EXPECT_EQ(error, kMidiNotValid) << size;
    }
}

TEST(MidiFileReaderTest, ReadsFromDiskAndKeepsThePath) {
    ScratchFolder folder;
    const auto path = folder.Path() / "a.mid";
    B::Save(path, OneTrack({0x00, 0x90, 60, 100, 0x18, 0x80, 60, 0}));
    MidiFile file;
    // Three stale tracks are put in first, so a successful Read must replace them and leave the
    // file's one track.
    file.tracks.resize(3);
    std::string error;
    ASSERT_TRUE(file.Read(path, error)) << error;
    EXPECT_EQ(file.fileName, path);
    ASSERT_EQ(file.tracks.size(), 1U);

    // A failed read also clears the tracks, as the check two lines down expects.
    EXPECT_FALSE(file.Read(folder.Path() / "missing.mid", error));
    EXPECT_EQ(error, kMidiNotValid);
    EXPECT_TRUE(file.tracks.empty());
}

MidiFile OneTrackModel(std::vector<MidiNote> notes) {
    MidiFile file;
    file.tracks.push_back({std::move(notes)});
    return file;
}

TEST(MidiFileWriterTest, WritesOneTrackOnChannelOneAt96Ticks) {
    // The channel and a division of 480 in the model make no difference.
    MidiFile file = OneTrackModel({{0, 5, 60, 100, 24}, {24, 5, 62, 90, 24}, {72, 5, 64, 80, 48}});
    ASSERT_TRUE(file.timeSignature.Set(3, 4, 480));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(MidiFileWriter::Bytes(file, bytes, error));
    // The header gives format 0, one track and division 0x60 = 96. The track is 0x1C = 28 bytes:
    // three notes of 8 bytes each and the 4-byte end of track. Every note is written on channel 0
    // (0x90, 0x80) though the model says 5. The third note's on comes 24 ticks after the second's
    // off, matching its start at 72 = 48 + 24.
    const Bytes expected = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,
                            0,    1,    0,    0x60, 'M',  'T',  'r',  'k',  0,    0,
                            0,    0x1C, 0x00, 0x90, 0x3C, 0x64, 0x18, 0x80, 0x3C, 0x00,
                            0x00, 0x90, 0x3E, 0x5A, 0x18, 0x80, 0x3E, 0x00, 0x18, 0x90,
                            0x40, 0x50, 0x30, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(bytes, expected);
}

TEST(MidiFileWriterTest, AnEmptyTrackHoldsOnlyTheEndOfTrack) {
    // A model with no tracks and one with an empty track write the same bytes: after the 14-byte
    // header, one MTrk of length 4 holding only 00 FF 2F 00.
    for (const MidiFile& file : {MidiFile(), OneTrackModel({})}) {
        Bytes bytes;
        std::string error;
        ASSERT_TRUE(MidiFileWriter::Bytes(file, bytes, error));
        EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.end()),
                  (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00}));
    }
}

TEST(MidiFileWriterTest, QuantitiesReadBackAsWritten) {
    const std::int32_t values[] = {0, 127, 128, 16383, 16384, 70000, 268435455};
    std::vector<MidiNote> notes;
    std::int32_t end = 0;
    // Each note starts value ticks after end, so the gap before it and its duration are both
    // value; end then advances by 2 × value. From values 0, 127 and 128 the starts are 0, 127 and
    // 382.
    for (const std::int32_t value : values) {
        // Every value once as a gap and once as a duration.
        notes.push_back({end + value, 0, 60, 100, value});
        end += 2 * value;
        if (end > 1000000000) {
            end = notes.back().start + value;
        }
    }
    // The last note starts where the one before ends, 136044 + 70000 = 206044, so its gap is 0 and
    // only its duration carries 268435455.
    notes.back().start = notes[notes.size() - 2].start + notes[notes.size() - 2].duration;
    ScratchFolder folder;
    const auto path = folder.Path() / "q.mid";
    std::string error;
    ASSERT_TRUE(OneTrackModel(notes).Write(path, error)) << error;
    MidiFile back;
    ASSERT_TRUE(back.Read(path, error)) << error;
    ASSERT_EQ(back.tracks.size(), 1U);
    // A note of duration 0 stays open; the others read back as they were.
    for (auto& note : notes) {
        // The writer puts every note on channel 0, so the expected notes are set to channel 0 as
        // well.
        note.channel = 0;
    }
    EXPECT_EQ(back.tracks[0].notes, notes);
}

TEST(MidiFileWriterTest, AFailedWriteLeavesTheOldFile) {
    ScratchFolder folder;
    const auto path = folder.Path() / "old.mid";
    const Bytes old = OneTrack({0x00, 0x90, 60, 100});
    B::Save(path, old);
    const auto unchanged = [&] {
        MidiFile file;
        std::string error;
        return file.Read(path, error) && file.tracks.size() == 1 &&
               file.tracks[0].notes == std::vector<MidiNote>{{0, 0, 60, 100, 0}};
    };
    // These are three models the writer refuses. In the first, the first note spans ticks 10 to 30
    // while the second starts at 20. In the second, key 128 is past the 7-bit range. In the third,
    // a duration of 2^28 is one more than four quantity bytes can hold.
    const std::vector<std::vector<MidiNote>> unwritable = {
        {{10, 0, 60, 100, 20}, {20, 0, 62, 100, 5}},
        {{0, 0, 128, 100, 20}},
        {{0, 0, 60, 100, 268435456}},
    };
    for (const auto& notes : unwritable) {
        std::string error;
        EXPECT_FALSE(OneTrackModel(notes).Write(path, error));
        EXPECT_EQ(error, kMidiNotesUnwritable);
        // Each refusal must leave the earlier file readable, with its one note.
        EXPECT_TRUE(unchanged());
    }
    std::string error;
    // A path inside a folder that does not exist fails at the write itself; only a non-empty error
    // is required.
    EXPECT_FALSE(OneTrackModel({}).Write(folder.Path() / "no" / "such.mid", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tonarch
