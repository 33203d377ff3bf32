// song-start against the built-in virtual module, and standard MIDI files wherever SysEx files
// are sent: the song start read back holds the setup first and each channel's program change
// after the module's time; sent back it restores the setup byte for byte. A bank recorded by a
// sequencer (written by an outside MIDI library) sends its preset and its setup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CliMemoryFixture.h"
#include "module/files/SongStart.h"
#include "module/setup/SetupDumpLayout.h"
#include "music/MidiFileEvents.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

class CliSongStartTest : public CliModuleMemoryTest {
protected:
    // The module's current setup, through setup get.
    Bytes CurrentSetup() {
        const std::string file = Path("current.syx");
        const CliResult got = Run({"setup", "get", file});
        EXPECT_EQ(got.status, kCliOk) << got.err;
        return ReadBytes(file);
    }
    static MidiFileEvents ReadMidi(const std::string& path) {
        MidiFileEvents events;
        std::string error;
        EXPECT_TRUE(ReadMidiFileEvents(ReadBytes(path), events, error)) << error;
        return events;
    }
    // The place of a channel's 14-bit value in a setup dump.
    static std::size_t ChannelPlace(const Bytes& setup, int channel, std::size_t inBlock) {
        const SetupDumpLayout layout = CheckSetupDump(setup).layout;
        return static_cast<std::size_t>(layout.channelsStart +
                                        std::uint64_t{2} * layout.channelValues *
                                            static_cast<std::uint64_t>(channel) +
                                        inBlock);
    }
};

// The channel messages of a song start in play order, with their times and tracks.
struct SongStartPlayed {
    Bytes message;
    double ms = 0;
    std::size_t track = 0;
};

TEST_F(CliSongStartTest, TheFileHoldsTheSetupFirstThenEachChannelsProgramAndRestoresIt) {
    const Bytes before = CurrentSetup();
    ASSERT_EQ(CheckSetupDump(before).fault, SetupDumpFault::kNone);
    const std::string song = Path("song.mid");
    const CliResult made = Run({"song-start", song});
    ASSERT_EQ(made.status, kCliOk) << made.err;

    const MidiFileEvents events = ReadMidi(song);
    const auto ordered = EventsInPlayOrder(events);
    const auto times = PlayTimesMs(events, ordered);
    std::vector<Bytes> sysEx;
    std::vector<SongStartPlayed> channelMessages;
    std::vector<std::string> markers;
    bool tempo = false;
    double setupMs = -1;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const MidiFileEvent& event = ordered[i];
        if (event.kind == MidiEventKind::kSysEx) {
            EXPECT_TRUE(channelMessages.empty()) << "the setup comes before any program change";
            sysEx.push_back(event.bytes);
            setupMs = times[i];
        } else if (event.kind == MidiEventKind::kChannel) {
            channelMessages.push_back({event.bytes, times[i], event.track});
        } else if (event.metaType == kMetaMarkerType) {
            markers.emplace_back(event.bytes.begin(), event.bytes.end());
        } else if (event.metaType == kMetaTempoType) {
            tempo = true;
        }
    }
    ASSERT_EQ(sysEx.size(), 1u);
    EXPECT_EQ(sysEx.front(), before);
    const CliResult shown = Run({"sysex", "show", song});
    ASSERT_EQ(shown.status, kCliOk) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("a standard MIDI file"));
    EXPECT_THAT(shown.out, HasSubstr(Format(": %u bytes, 1 messages", before.size())));
    EXPECT_TRUE(tempo);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_THAT(markers.front(), HasSubstr("Song Start"));

    // One bank select pair and program change on each channel the setup has on, each at least
    // the module's settling time after the setup has come over the cable.
    const SetupDumpLayout layout = CheckSetupDump(before).layout;
    std::vector<int> enabled;
    for (int channel = 0; channel < static_cast<int>(layout.channels); ++channel) {
        if (before[ChannelPlace(before, channel, 10)] != 0) {
            enabled.push_back(channel);
        }
    }
    ASSERT_FALSE(enabled.empty());
    std::vector<int> programmed;
    for (std::size_t i = 0; i < channelMessages.size(); ++i) {
        const SongStartPlayed& played = channelMessages[i];
        EXPECT_GE(played.ms - setupMs,
                  kSongStartSettleMs + static_cast<double>(before.size()) * 0.32);
        if ((played.message[0] & 0xF0) != 0xC0) {
            continue;
        }
        const int channel = static_cast<int>(played.track) * 16 + (played.message[0] & 0x0F);
        programmed.push_back(channel);
        ASSERT_GE(i, 2u);
        const std::size_t at = ChannelPlace(before, channel, 0);
        const int preset = before[at] | (before[at + 1] << 7);
        const int rom = before[ChannelPlace(before, channel, 16)];
        EXPECT_EQ(channelMessages[i - 2].message,
                  (Bytes{static_cast<std::uint8_t>(0xB0 | (channel % 16)), 0,
                         static_cast<std::uint8_t>(rom)}));
        EXPECT_EQ(channelMessages[i - 1].message[2], preset / 128);
        EXPECT_EQ(played.message[1], preset % 128);
    }
    EXPECT_EQ(programmed, enabled);

    // Another setup on the module, then the song start sent back: the setup is back.
    Bytes changed = before;
    changed[20] = 'Z';
    changed[ChannelPlace(changed, 0, 0)] ^= 0x05;
    WriteBytes(Path("changed.syx"), changed);
    ASSERT_EQ(Run({"setup", "put", Path("changed.syx")}).status, kCliOk);
    ASSERT_NE(CurrentSetup(), before);
    const CliResult sentBack = Run({"sysex", "send", song, "--timeout", "100"});
    ASSERT_EQ(sentBack.status, kCliOk) << sentBack.err;
    EXPECT_EQ(CurrentSetup(), before);
}

TEST_F(CliSongStartTest, ChannelsChooseWhoseProgramsTheFileHolds) {
    struct Case {
        const char* list;
        std::vector<int> channels;  // from 0
    };
    const Case cases[] = {
        {"1", {0}},
        {"3-4,1", {0, 2, 3}},
        {" 2 , 2-3 ", {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string song = Path("chosen.mid");
        const CliResult made = Run({"song-start", song, "--channels", c.list});
        ASSERT_EQ(made.status, kCliOk) << made.err;
        std::vector<int> programmed;
        for (const MidiFileEvent& event : ReadMidi(song).events) {
            if (event.kind == MidiEventKind::kChannel && (event.bytes[0] & 0xF0) == 0xC0) {
                programmed.push_back(static_cast<int>(event.track) * 16 + (event.bytes[0] & 0x0F));
            }
        }
        EXPECT_EQ(programmed, c.channels);
    }
}

TEST_F(CliSongStartTest, WrongChannelListsAreRefusedBeforeAnythingIsAsked) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"song-start", "x.mid", "--channels", "0"}, "channels are 1 to 32, not 0"},
        {{"song-start", "x.mid", "--channels", "33"}, "not 33"},
        {{"song-start", "x.mid", "--channels", "4-2"}, "'4-2' is no channel"},
        {{"song-start", "x.mid", "--channels", "1,,2"}, "'' is no channel"},
        {{"song-start", "x.mid", "--channels", "one"}, "'one' is no channel"},
        {{"song-start", "x.mid", "--channels", "1-"}, "'1-' is no channel"},
        {{"song-start"}, "song-start needs one FILE"},
        {{"setup", "get", "x.syx", "--channels", "1"}, "--channels belongs to song-start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const CliResult refused = Run(c.args);
        EXPECT_NE(refused.status, kCliOk);
        EXPECT_THAT(refused.err, HasSubstr(c.error));
        EXPECT_TRUE(received.empty() || c.args.front() != "song-start");
        received.clear();
    }
}

TEST_F(CliSongStartTest, ChannelsBeyondASixteenChannelSetupAreRefused) {
    const CliResult refused =
        Run({"--virtual", "rack16", "song-start", Path("x.mid"), "--channels", "15-17"});
    EXPECT_EQ(refused.status, kCliFailed);
    EXPECT_THAT(refused.err, HasSubstr("channels are 1 to 16, not 15-17"));
}

// A bank recorded from a sequencer: a preset dump, then notes, a program change and the
// module's setup on another track (written by an outside MIDI library: tests/data/README).
class CliSequencerBankTest : public CliSongStartTest {
protected:
    static std::string Bank() {
        return std::string(TONARCH_SHARED_TEST_DATA) + "/SequencerBank.mid";
    }
};

TEST_F(CliSequencerBankTest, PresetPutSendsTheFirstPresetAndSetupPutTheSetup) {
    const CliResult preset = Run({"preset", "put", Bank()});
    ASSERT_EQ(preset.status, kCliOk) << preset.err;
    EXPECT_THAT(preset.out, HasSubstr("the first preset's"));
    EXPECT_THAT(preset.out, HasSubstr("messages sent"));

    const CliResult setup = Run({"setup", "put", Bank()});
    ASSERT_EQ(setup.status, kCliOk) << setup.err;
    EXPECT_THAT(setup.out, HasSubstr("sent as the current setup"));
    const Bytes now = CurrentSetup();
    EXPECT_EQ(std::string(now.begin() + 20, now.begin() + 29), "Sequenced");
}

}  // namespace
}  // namespace tonarch
