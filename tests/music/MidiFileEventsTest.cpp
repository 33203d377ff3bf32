// Every event of a standard MIDI file: SysEx in its plain, split and escaped forms, the order a
// sequencer plays several tracks in, their times by tempo, broken files; and the files the track
// builder writes, read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/MidiFile.h"
#include "music/MidiFileEvents.h"
#include "music/MidiTrackBuilder.h"
#include "support/MidiFileBuilder.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;
using B = MidiFileBuilder;

// Wraps raw event bytes in a format-0 file of one track at the given division and appends the end
// of track, so each case writes only its own events.
Bytes EventsTrack(const Bytes& events, std::uint16_t division = 96) {
    return B(0, 1, division).Track(B::Join({events, B::EndOfTrack()})).Get();
}

// Reading is expected to succeed, with the reader's error text shown if not. The events are
// returned either way so the caller's own checks still run.
MidiFileEvents ReadAllEvents(const Bytes& file) {
    MidiFileEvents events;
    std::string error;
    EXPECT_TRUE(ReadMidiFileEvents(file, events, error)) << error;
    return events;
}

TEST(MidiFileEventsTest, TakesSysExMessagesInEveryFormAFileWritesThem) {
    struct Case {
        const char* name;
        Bytes file;
        Bytes sysEx;  // what a sequencer sends
    };
    // A quantity giving the length follows each 0xF0 or 0xF7. In the split case the 0xF0 packet
    // carries 18 0F with no closing F7. Sixteen ticks later an F7 continuation adds 01, and five
    // ticks after that another adds 06 F7, so the sequencer sends F0 18 0F 01 06 F7. An escaped
    // packet (F7, length 4) is sent as it stands, its F0 included.
    const std::vector<Case> cases = {
        {"a whole message in one 0xF0 event",
         EventsTrack({0x00, 0xF0, 0x04, 0x18, 0x0F, 0x00, 0xF7}),
         {0xF0, 0x18, 0x0F, 0x00, 0xF7}},
        {"a message split into an 0xF0 packet and 0xF7 continuations, a time apart",
         EventsTrack(
             {0x00, 0xF0, 0x02, 0x18, 0x0F, 0x10, 0xF7, 0x01, 0x01, 0x05, 0xF7, 0x02, 0x06, 0xF7}),
         {0xF0, 0x18, 0x0F, 0x01, 0x06, 0xF7}},
        {"an escaped packet carrying a whole message",
         EventsTrack({0x00, 0xF7, 0x04, 0xF0, 0x7E, 0x00, 0xF7}),
         {0xF0, 0x7E, 0x00, 0xF7}},
        {"a message started in an escape and ended in another",
         EventsTrack({0x00, 0xF7, 0x02, 0xF0, 0x41, 0x00, 0xF7, 0x02, 0x42, 0xF7}),
         {0xF0, 0x41, 0x42, 0xF7}},
        {"notes, controllers and running status between messages are left out",
         EventsTrack({0x00, 0x90, 60,   100,  0x00, 0xF0, 0x02, 0x01, 0xF7, 0x10, 0xB0,
                      7,    100,  0x00, 0xC0, 5,    0x00, 0xF0, 0x02, 0x02, 0xF7}),
         {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}},
        {"messages of two tracks merge by time, the first track first at the same tick",
         B(1, 2, 96)
             .Track(B::Join(
                 {{0x00, 0xF0, 0x02, 0x01, 0xF7, 0x20, 0xF0, 0x02, 0x03, 0xF7}, B::EndOfTrack()}))
             .Track(B::Join(
                 {{0x00, 0xF0, 0x02, 0x02, 0xF7, 0x30, 0xF0, 0x02, 0x04, 0xF7}, B::EndOfTrack()}))
             .Get(),
         {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7, 0xF0, 0x03, 0xF7, 0xF0, 0x04, 0xF7}},
        {"a split message keeps its place though another track plays between its packets",
         B(1, 2, 96)
             .Track(
                 B::Join({{0x00, 0xF0, 0x01, 0x01, 0x20, 0xF7, 0x02, 0x02, 0xF7}, B::EndOfTrack()}))
             .Track(B::Join({{0x10, 0xF0, 0x02, 0x09, 0xF7}, B::EndOfTrack()}))
             .Get(),
         {0xF0, 0x01, 0x02, 0xF7, 0xF0, 0x09, 0xF7}},
        {"a chunk of another kind is skipped",
         B(1, 1, 96)
             .Chunk("XFIH", {1, 2, 3}, 3)
             .Track(B::Join({{0x00, 0xF0, 0x02, 0x05, 0xF7}, B::EndOfTrack()}))
             .Get(),
         {0xF0, 0x05, 0xF7}},
    };
    // SysExBytesOfMidiFile joins the messages in play order, so the two-track cases check the
    // merging as well as the decoding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SysExBytesOfMidiFile(ReadAllEvents(c.file)), c.sysEx);
    }
}

// An F0 packet of length 2 holding 01 02 with no F7 leaves the message open when the track ends.
// In the second case the next F0 event closes the open message as incomplete, and its own message
// ends with F7, giving false then true.
TEST(MidiFileEventsTest, AMessageThatNeverEndsIsKeptIncomplete) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<bool> complete;
    };
    const std::vector<Case> cases = {
        {"the track ends inside it", EventsTrack({0x00, 0xF0, 0x02, 0x01, 0x02}), {false}},
        {"a new 0xF0 event cuts it",
         EventsTrack({0x00, 0xF0, 0x01, 0x01, 0x00, 0xF0, 0x02, 0x02, 0xF7}),
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> complete;
        for (const MidiFileEvent& event : ReadAllEvents(c.file).events) {
            complete.push_back(event.complete);
        }
        EXPECT_EQ(complete, c.complete);
    }
}

// Each broken file must fail with one exact message. Lengths are checked against the track and not
// only the file: a track declared 2 bytes long that holds 00 90 cannot take its note data from the
// chunk after it. A SysEx length of 3 that reaches into the next chunk is refused the same way.
// Running status ends at a SysEx or meta event, so a bare data byte after one is an unknown event.
TEST(MidiFileEventsTest, RefusesBrokenFilesSayingWhy) {
    struct Case {
        const char* name;
        Bytes file;
        std::string_view error;
    };
    const std::vector<Case> cases = {
        {"no header", {'R', 'I', 'F', 'F', 0, 0, 0, 6}, kMidiNotValid},
        {"too short for its header", {'M', 'T', 'h', 'd', 0, 0}, kMidiNotValid},
        {"a header of another length",
         {'M', 'T', 'h', 'd', 0, 0, 0, 7, 0, 0, 0, 1, 0, 96, 0},
         kMidiBadHeader},
        {"division 0", B(0, 1, 0).Track(B::EndOfTrack()).Get(), kMidiNoTimeBase},
        {"a track missing", B(1, 2, 96).Track(B::EndOfTrack()).Get(), kMidiNotValid},
        {"a chunk id that is no name",
         B::Join({B(0, 1, 96).Get(), {'M', 'T', 0x00, 'k', 0, 0, 0, 0}}), kMidiBadTrackHeader},
        {"a track longer than the file",
         B::Join({B(0, 1, 96).Get(), {'M', 'T', 'r', 'k', 0, 0, 0x10, 0, 0x00, 0x90}}),
         kMidiNotValid},
        {"a SysEx length beyond the file", EventsTrack({0x00, 0xF0, 0x7F, 0x01, 0xF7}),
         kMidiNotValid},
        {"a length quantity cut by the end of the track",
         B::Join({B(0, 1, 96).Get(), {'M', 'T', 'r', 'k', 0, 0, 0, 2, 0x00, 0xF0}}), kMidiNotValid},
        {"data before any status", EventsTrack({0x00, 0x40, 0x40}), kMidiUnknownEvent},
        {"a system common message, which no file holds", EventsTrack({0x00, 0xF2, 0x00, 0x00}),
         kMidiUnknownEvent},
        {"running status after a SysEx event, which ends it",
         EventsTrack({0x00, 0x90, 60, 100, 0x00, 0xF0, 0x01, 0xF7, 0x00, 60, 0}),
         kMidiUnknownEvent},
        {"an event running past its track into the next chunk",
         B::Join({B(0, 1, 96).Get(),
                  {'M', 'T', 'r', 'k', 0, 0, 0, 2, 0x00, 0x90},
                  {'X', 'F', 'I', 'H', 0, 0, 0, 2, 60, 100}}),
         kMidiNotValid},
        {"a SysEx length beyond its track though within the file",
         B::Join({B(0, 1, 96).Get(),
                  {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xF0, 0x03, 0x01},
                  {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0x02, 0xF7}}),
         kMidiNotValid},
        {"a delta time of five bytes", EventsTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0xC0, 0x01}),
         kMidiNotValid},
        {"a status byte where a value belongs", EventsTrack({0x00, 0x90, 60, 0x90}), kMidiNotValid},
        {"running status after a meta event, which ends it",
         EventsTrack({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x00, 60, 0}),
         kMidiUnknownEvent},
        {"a channel message cut by the end of the file",
         B::Join({B(0, 1, 96).Get(), {'M', 'T', 'r', 'k', 0, 0, 0, 3, 0x00, 0x90, 60}}),
         kMidiNotValid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiFileEvents events;
        std::string error;
        EXPECT_FALSE(ReadMidiFileEvents(c.file, events, error));
        // Only the message is compared; what events holds after a failure is left unchecked.
        EXPECT_EQ(error, c.error);
    }
}

TEST(MidiFileEventsTest, TimesFollowTheTempoEventsOfAnyTrack) {
    // 96 ticks a quarter: 500 ms at the default tempo, then 250 ms a quarter from tick 96.
    const Bytes file =
        B(1, 2, 96)
            .Track(B::Join({{0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, B::EndOfTrack()}))
            .Track(B::Join({{0x30, 0xC0, 1, 0x30, 0xC0, 2, 0x60, 0xC0, 3}, B::EndOfTrack()}))
            .Get();
    const MidiFileEvents events = ReadAllEvents(file);
    const auto ordered = EventsInPlayOrder(events);
    // Ticks come from the second track's deltas 0x30, 0x30 and 0x60. Up to tick 96 a tick lasts
    // 500/96 ms, and after the tempo event 250/96 ms, so tick 192 falls at 500 + 96 × 250/96 = 750
    // ms.
    const std::vector<double> times = PlayTimesMs(events, ordered);
    // Four events are the tempo and the three program changes, so the end-of-track events are not
    // in the play order.
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_DOUBLE_EQ(times[0], 250.0);  // program 1 at tick 48
    EXPECT_DOUBLE_EQ(times[1], 500.0);  // the tempo at tick 96
    EXPECT_DOUBLE_EQ(times[2], 500.0);  // program 2 at tick 96
    EXPECT_DOUBLE_EQ(times[3], 750.0);  // program 3 at tick 192, at the new tempo
    // At tick 96 the tempo of track 0 comes before the program change of track 1, so the second
    // event is the meta one.
    EXPECT_EQ(ordered[1].kind, MidiEventKind::kMeta);
}

// The reader's events list each track in file order, track 0 first. Within track 0 the builder
// writes by tick, and at one tick in the order of the calls: tempo, SysEx and text at 0, then
// program and controller at 500.
TEST(MidiTrackBuilderTest, WritesWhatTheReaderReadsBackInTickOrder) {
    const Bytes dump = {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x1C, 0x01, 0xF7};
    std::vector<MidiTrackBuilder> tracks(2);
    tracks[0].Tempo(0, 600000);
    tracks[0].ProgramChange(500, 3, 7);  // added before an earlier event: written after it
    tracks[0].SysEx(0, dump);
    tracks[0].ControlChange(500, 3, 0, 2);
    tracks[0].Text(0, kMetaMarkerType, "Start");
    tracks[1].Port(0, 1);
    tracks[1].ProgramChange(200000, 15, 127);  // a time of three quantity bytes
    Bytes file;
    std::string error;
    ASSERT_TRUE(BuildMidiFile(480, tracks, file, error)) << error;
    const MidiFileEvents events = ReadAllEvents(file);
    EXPECT_EQ(events.format, 1u);
    EXPECT_EQ(events.division, 480u);
    // Seven events, one per builder call; no end-of-track event is among them.
    ASSERT_EQ(events.events.size(), 7u);
    EXPECT_EQ(events.events[0].metaType, kMetaTempoType);
    // 600000 µs a quarter as three big-endian bytes: 0x09 × 65536 + 0x27 × 256 + 0xC0 = 589824 +
    // 9984 + 192.
    EXPECT_EQ(events.events[0].bytes, (Bytes{0x09, 0x27, 0xC0}));
    EXPECT_EQ(events.events[1].bytes, dump);
    EXPECT_TRUE(events.events[1].complete);
    EXPECT_EQ(events.events[2].bytes, (Bytes{'S', 't', 'a', 'r', 't'}));
    // Program change status 0xC0 plus channel 3 gives 0xC3, and the controller in the next check
    // likewise starts with 0xB3.
    EXPECT_EQ(events.events[3].bytes, (Bytes{0xC3, 7}));
    EXPECT_EQ(events.events[3].tick, 500);
    EXPECT_EQ(events.events[4].bytes, (Bytes{0xB3, 0, 2}));
    EXPECT_EQ(events.events[5].metaType, kMetaPortType);
    EXPECT_EQ(events.events[6].tick, 200000);
    EXPECT_EQ(events.events[6].track, 1u);
    // The note reader takes the file too.
    MidiFile notes;
    // MidiFileReader, which reads notes, must accept the same bytes, meta and SysEx events
    // included.
    EXPECT_TRUE(MidiFileReader().Read(file, notes, error)) << error;
}

// Each failure must leave the output vector as it was, so file is seeded with 1 2 3 and compared
// afterwards. A division with its top bit set, 0x8000, is a frames-based time base in standard
// MIDI files, and the builder refuses it just as it refuses a division of 0.
TEST(MidiTrackBuilderTest, RefusesWhatAFileCannotHold) {
    struct Case {
        const char* name;
        std::int64_t tick;
        std::uint16_t division;
    };
    const std::vector<Case> cases = {
        {"a tick before the start", -1, 96},
        {"a time beyond four quantity bytes", kLargestMidiQuantity + 1LL, 96},
        {"no division", 0, 0},
        {"a division of frames", 0, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MidiTrackBuilder> tracks(1);
        tracks[0].ProgramChange(c.tick, 0, 0);
        Bytes file = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(BuildMidiFile(c.division, tracks, file, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(file, (Bytes{1, 2, 3}));
    }
}

}  // namespace
}  // namespace tonarch
