// The bank selects of a standard MIDI file follow a ROM map: the files are built here byte by
// byte, with running status, meta and SysEx events holding the same bytes as a bank select, so
// that only the value of a real bank select may change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/dumps/SetupDump.h"
#include "library/remap/FileRemap.h"
#include "music/MidiFileEvents.h"

namespace tonarch {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Bytes = std::vector<std::uint8_t>;

Bytes Chunk(const char* type, const Bytes& body) {
    Bytes chunk(type, type + 4);
    const auto size = static_cast<std::uint32_t>(body.size());
    for (const int shift : {24, 16, 8, 0}) {
        chunk.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Bytes File(std::initializer_list<Bytes> tracks) {
    Bytes file =
        Chunk("MThd", {0x00, 0x01, 0x00, static_cast<std::uint8_t>(tracks.size()), 0x00, 0x60});
    for (const Bytes& track : tracks) {
        const Bytes chunk = Chunk("MTrk", track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// Channel 1: a text event and a SysEx event that hold "B0 00 03", bank select 3 and under
// running status its LSB 3, a program change, bank select LSB 3 at tick 480 and under running
// status bank select 3, a note 0 at velocity 3.
const Bytes kFirstTrack = {
    0x00, 0xFF, 0x01, 0x03, 0xB0, 0x00, 0x03,  // text "B0 00 03"
    0x00, 0xF0, 0x04, 0xB0, 0x00, 0x03, 0xF7,  // SysEx event
    0x00, 0xB0, 0x00, 0x03,                    // bank select 3: its value at 17
    0x00, 0x20, 0x03,                          // running status: LSB 3
    0x00, 0xC0, 0x05,                          // program change
    0x83, 0x60, 0xB0, 0x20, 0x03,              // LSB 3 at tick 480
    0x00, 0x00, 0x03,                          // running status: bank select 3, its value at 31
    0x00, 0x90, 0x00, 0x03,                    // note 0 at velocity 3
    0x00, 0xFF, 0x2F, 0x00,                    // end of track
};
// Channel 10: bank select 4 (not in the map) and 3, pitch bend 0 3, channel pressure 3, 0 and 3
// (the last two under running status, "00 00 03" as a bank select would be), bank select 3.
const Bytes kSecondTrack = {
    0x00, 0xB9, 0x00, 0x04,  //
    0x00, 0xB9, 0x00, 0x03,  // its value at 7
    0x00, 0xE9, 0x00, 0x03,  //
    0x00, 0xD9, 0x03,        //
    0x00, 0x00,              //
    0x00, 0x03,              //
    0x00, 0xB9, 0x00, 0x03,  // its value at 22
    0x00, 0xFF, 0x2F, 0x00,
};

TEST(MidiFileRemapTest, OnlyTheBankSelectsOfTheMapChangeAndTheWayBackIsTheOriginal) {
    const Bytes original = File({kFirstTrack, kSecondTrack});
    const FileRemap remap = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_THAT(remap.objects, ElementsAre("MIDI file of 2 tracks"));
    std::vector<std::string> where;
    for (const RomIdChange& change : remap.changes) {
        EXPECT_EQ(change.from, 3);
        EXPECT_EQ(change.to, 9);
        where.push_back(change.where);
    }
    EXPECT_THAT(where, ElementsAre("track 1, tick 0, channel 1, bank select",
                                   "track 1, tick 480, channel 1, bank select",
                                   "track 2, tick 0, channel 10, bank select",
                                   "track 2, tick 0, channel 10, bank select"));
    // The value bytes of those four bank selects, and nothing else.
    const std::size_t first = 14 + 8;
    const std::size_t second = first + kFirstTrack.size() + 8;
    const std::vector<std::size_t> changed = {first + 17, first + 31, second + 7, second + 22};
    ASSERT_EQ(remap.bytes.size(), original.size());
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (remap.bytes[i] != original[i]) {
            differ.push_back(i);
            EXPECT_EQ(remap.bytes[i], 9);
        }
    }
    EXPECT_EQ(differ, changed);
    const FileRemap back = RemapFile(remap.bytes, {{9, 3}});
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.bytes, original);
}

TEST(MidiFileRemapTest, MetaEventsChunksOfOtherKindsAndBytesAfterTheEndOfATrackAreKept) {
    const Bytes other = Chunk("XFIH", {0xB0, 0x00, 0x03});
    // A meta event whose data reads "B0 00 03", and bytes after the end of the track.
    const Bytes track = {0x00, 0xB0, 0x00, 0x03, 0x00, 0xFF, 0x7F, 0x03, 0xB0,
                         0x00, 0x03, 0x00, 0xFF, 0x2F, 0x00, 0xB0, 0x00, 0x03};
    // SysEx of another kind that never ends is no dump of the module: left alone.
    const Bytes unended = {0x00, 0xF0, 0x02, 0x41, 0x03, 0x00, 0xF0,
                           0x01, 0xF7, 0x00, 0xB0, 0x00, 0x04};
    Bytes file = File({track, unended});
    // A chunk of another kind between the tracks.
    const std::size_t second = 14 + 8 + track.size();
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(second), other.begin(), other.end());
    file.insert(file.end(), {0x00, 0x00, 0x03});  // after the last track: not read
    const FileRemap remap = RemapFile(file, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_THAT(remap.objects, ElementsAre("MIDI file of 2 tracks"));
    ASSERT_EQ(remap.changes.size(), 1u);
    Bytes expected = file;
    expected[14 + 8 + 3] = 9;
    EXPECT_EQ(remap.bytes, expected);
}

// A SysEx event at delta 0 holding message without its F0; split in two, the second part an F7
// event that goes on with it.
void AddSysEx(Bytes& track, const Bytes& message, bool split = false) {
    auto event = [&track](std::uint8_t status, Bytes::const_iterator from,
                          Bytes::const_iterator to) {
        const auto length = static_cast<std::size_t>(to - from);
        track.push_back(0x00);
        track.push_back(status);
        if (length > 127) {
            track.push_back(static_cast<std::uint8_t>(0x80 | (length >> 7)));
        }
        track.push_back(static_cast<std::uint8_t>(length & 0x7F));
        track.insert(track.end(), from, to);
    };
    const auto half = message.begin() + static_cast<std::ptrdiff_t>(message.size() / 2);
    if (split) {
        event(0xF0, message.begin() + 1, half);
        event(0xF7, half, message.end());
    } else {
        event(0xF0, message.begin() + 1, message.end());
    }
}

TEST(MidiFileRemapTest, TheModulesDumpsInSysExEventsFollowTheMapAsInASysExFile) {
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    emulator::SetupState setup = emulator::DefaultSetup(profile, "Song");
    for (auto& channel : setup.channels) {
        channel[8] = 2;
    }
    setup.channels[0][8] = 3;
    setup.globals[MASTER_BEATS_RIFF_ROM_ID] = 2;
    setup.globals[MASTER_ARP_PATTERN_ROM_ID] = 2;
    const auto preset = PresetDumpOf(NamedPreset("Pad:Song", {3, 0, 0, 0}), 7);
    Bytes track;
    AddSysEx(track, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});  // a reset of another kind
    AddSysEx(track, emulator::BuildSetupDump(0x10, setup, profile), true);
    for (const auto& message : preset) {
        AddSysEx(track, message, &message == &preset.back());
    }
    track.insert(track.end(), {0x00, 0xB0, 0x00, 0x03, 0x00, 0xFF, 0x2F, 0x00});
    const Bytes original = File({track});

    const FileRemap remap = RemapFile(original, {{3, 9}});
    ASSERT_TRUE(remap.ok) << remap.problem;
    EXPECT_THAT(remap.objects,
                ElementsAre("MIDI file of 1 track", "setup \"Song\"", "preset \"Pad:Song\""));
    std::vector<std::string> where;
    for (const RomIdChange& change : remap.changes) {
        where.push_back(change.where);
        EXPECT_EQ(original[change.at], 3);
        EXPECT_EQ(remap.bytes[change.at], 9);
    }
    EXPECT_THAT(where, ElementsAre("track 1, tick 0, channel 1, bank select",
                                   "track 1, tick 0, SysEx setup \"Song\", channel 1 preset",
                                   "track 1, tick 0, SysEx preset \"Pad:Song\", layer 1 "
                                   "instrument"));
    // The ids and the block's checksum changed, nothing else; and back again.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        differ += remap.bytes[i] != original[i] ? 1u : 0u;
    }
    EXPECT_LE(differ, remap.changes.size() + 3);
    const FileRemap back = RemapFile(remap.bytes, {{9, 3}});
    ASSERT_TRUE(back.ok) << back.problem;
    EXPECT_EQ(back.bytes, original);
}

// An escape event (0xF7) at delta 0 carrying message as it stands, or split over two of them.
void AddEscaped(Bytes& track, const Bytes& message, bool split = false) {
    auto event = [&track](Bytes::const_iterator from, Bytes::const_iterator to) {
        const auto length = static_cast<std::size_t>(to - from);
        track.push_back(0x00);
        track.push_back(0xF7);
        if (length > 127) {
            track.push_back(static_cast<std::uint8_t>(0x80 | (length >> 7)));
        }
        track.push_back(static_cast<std::uint8_t>(length & 0x7F));
        track.insert(track.end(), from, to);
    };
    const auto half = message.begin() + static_cast<std::ptrdiff_t>(message.size() / 2);
    if (split) {
        event(message.begin(), half);
        event(half, message.end());
    } else {
        event(message.begin(), message.end());
    }
}

Bytes SentSysEx(const Bytes& file) {
    MidiFileEvents events;
    std::string error;
    EXPECT_TRUE(ReadMidiFileEvents(file, events, error)) << error;
    return SysExBytesOfMidiFile(events);
}

// What the file sends when it is played, imported or loaded is what was remapped: dumps written
// in escape packets, whole or split, and next to SysEx events, in one track or two.
TEST(MidiFileRemapTest, TheSysExTheFileSendsCarriesTheNewIds) {
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    emulator::SetupState setup = emulator::DefaultSetup(profile, "Song");
    for (auto& channel : setup.channels) {
        channel[8] = 2;
    }
    setup.channels[0][8] = 3;
    setup.globals[MASTER_BEATS_RIFF_ROM_ID] = 2;
    setup.globals[MASTER_ARP_PATTERN_ROM_ID] = 2;
    const auto preset = PresetDumpOf(NamedPreset("Pad:Song", {3, 3, 0, 0}), 7);
    const Bytes setupDump = emulator::BuildSetupDump(0x10, setup, profile);

    Bytes escapedSetup;
    AddEscaped(escapedSetup, setupDump);
    Bytes splitSetup;
    AddEscaped(splitSetup, setupDump, true);
    Bytes escapedPreset;
    for (const auto& message : preset) {
        AddEscaped(escapedPreset, message, &message == &preset.front());
    }
    Bytes mixedPreset;
    for (const auto& message : preset) {
        if (&message == &preset.front()) {
            AddSysEx(mixedPreset, message, true);
        } else {
            AddEscaped(mixedPreset, message);
        }
    }
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    auto join = [&end](std::initializer_list<Bytes> parts) {
        Bytes track;
        for (const Bytes& part : parts) {
            track.insert(track.end(), part.begin(), part.end());
        }
        track.insert(track.end(), end.begin(), end.end());
        return track;
    };
    struct Case {
        const char* what;
        Bytes file;
        std::size_t changes;
    };
    const Case cases[] = {
        {"a setup in one escape packet", File({join({escapedSetup})}), 1},
        {"a setup split over two escape packets", File({join({splitSetup})}), 1},
        {"a preset in escape packets after a setup", File({join({escapedSetup, escapedPreset})}),
         3},
        {"a preset begun in a SysEx event and ended in escapes", File({join({mixedPreset})}), 2},
        {"a setup and a preset in two tracks", File({join({splitSetup}), join({escapedPreset})}),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes sent = SentSysEx(c.file);
        const FileRemap expected = RemapSysExMessages(sent, {{3, 9}});
        ASSERT_TRUE(expected.ok) << expected.problem;
        ASSERT_EQ(expected.changes.size(), c.changes);

        const FileRemap remap = RemapFile(c.file, {{3, 9}});
        ASSERT_TRUE(remap.ok) << remap.problem;
        EXPECT_EQ(remap.changes.size(), c.changes);
        EXPECT_EQ(SentSysEx(remap.bytes), expected.bytes);
        const FileRemap back = RemapFile(remap.bytes, {{9, 3}});
        ASSERT_TRUE(back.ok) << back.problem;
        EXPECT_EQ(back.bytes, c.file);
    }
}

TEST(MidiFileRemapTest, FilesThatDoNotHoldTogetherAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
        RomMap map;
        const char* problem;
    };
    Bytes headerOnly;
    AddSysEx(headerOnly, PresetDumpOf(NamedPreset("Pad:Song", {3, 0, 0, 0}), 7).front());
    Bytes pastTheEnd = File({{0x00, 0xB0, 0x00, 0x03}});
    pastTheEnd[14 + 7] = 0x40;  // the track's length
    const Case cases[] = {
        {"no header", Chunk("MTrk", {0x00, 0xB0, 0x00, 0x03}), {{3, 9}}, "neither"},
        {"a header chunk cut short", {'M', 'T', 'h', 'd', 0x00}, {{3, 9}}, "no standard MIDI"},
        {"a track longer than the file", pastTheEnd, {{3, 9}}, "past the end"},
        {"a value without a status", File({{0x00, 0x00, 0x03}}), {{3, 9}}, "without a status"},
        {"an event cut by the track's end", File({{0x00, 0xB0, 0x00}}), {{3, 9}}, "inside"},
        {"a meta event longer than its track",
         File({{0x00, 0xFF, 0x01, 0x09, 0x41}}),
         {{3, 9}},
         "inside"},
        {"a delta time of five bytes",
         File({{0x81, 0x81, 0x81, 0x81, 0x01, 0xC0, 0x01}}),
         {{3, 9}},
         "more than four bytes"},
        {"a value after a meta event, which ends running status",
         File({{0x00, 0xB0, 0x00, 0x03, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x03}}),
         {{3, 9}},
         "without a status"},
        {"a value after a SysEx event, which ends running status",
         File({{0x00, 0xB0, 0x00, 0x03, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x00, 0x03}}),
         {{3, 9}},
         "without a status"},
        {"fewer tracks than the header says",
         Chunk("MThd", {0x00, 0x01, 0x00, 0x01, 0x00, 0x60}),
         {{3, 9}},
         "past the end"},
        {"a status byte as a value", File({{0x00, 0xB0, 0x00, 0x83}}), {{3, 9}}, "status byte"},
        {"a system message", File({{0x00, 0xF8}}), {{3, 9}}, "0xf8"},
        {"an id beyond a bank select", File({{0x00, 0xB0, 0x00, 0x03}}), {{3, 200}}, "not fit"},
        {"a preset dump that is not whole", File({headerOnly}), {{3, 9}}, "cannot be rewritten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileRemap remap = RemapFile(c.file, c.map);
        EXPECT_FALSE(remap.ok);
        EXPECT_THAT(remap.problem, HasSubstr(c.problem));
        EXPECT_TRUE(remap.bytes.empty());
    }
}

}  // namespace
}  // namespace tonarch
