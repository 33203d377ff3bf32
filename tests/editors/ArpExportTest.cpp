// The MIDI file an arp pattern exports as.
#include <gtest/gtest.h>

#include <vector>

#include "editors/ArpEditor.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the given steps into the pattern from index 0 on; every later step keeps what a default
// ArpPattern holds.
ArpPattern PatternOf(std::vector<ArpStep> steps) {
    ArpPattern pattern;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        pattern.steps[i] = steps[i];
    }
    return pattern;
}

// Writes the whole file and keeps the bytes from 14 on, past the header chunk, so each expectation
// starts at the track chunk. A failed write is reported with its error text while the test goes
// on.
Bytes TrackBytes(const MidiFile& file) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(MidiFileWriter::Bytes(file, bytes, error)) << error;
    return Bytes(bytes.begin() + 14, bytes.end());
}

TEST(ArpExportTest, RepeatsAndTiesMakeNotesOfTheStepsLengths) {
    // The first step sounds three times, at 0, 96 and 192, each 96 ticks long under duration code
    // 10. The Tie with duration code 7 adds 48 ticks to the last of them, making 144, and the End
    // stops the pattern.
    const MidiFile file =
        ArpPatternMidiFile(PatternOf({{0, 0, 10, 2}, {kArpTie, 0, 7, 0}, {kArpEnd, 0, 1, 0}}));
    ASSERT_EQ(file.tracks.size(), 1U);
    EXPECT_EQ(
        file.tracks[0].notes,
        (std::vector<MidiNote>{{0, 0, 60, 100, 96}, {96, 0, 60, 100, 96}, {192, 0, 60, 100, 144}}));
    EXPECT_EQ(TrackBytes(file),
              (Bytes{'M',  'T',  'r',  'k',  0,    0,    0,    0x1D, 0x00, 0x90, 0x3C, 0x64, 0x60,
                     0x80, 0x3C, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0x90,
                     0x3C, 0x64, 0x81, 0x10, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST(ArpExportTest, StepsAsTime) {
    // In the last case offsets -61 and 68 give keys -1 and 128. These are dropped, though each
    // still takes its 12 ticks, so the kept notes start at 24 and 36, with velocities -5 and 200
    // limited to 1 and 127.
    const struct {
        const char* name;
        std::vector<ArpStep> steps;
        std::vector<MidiNote> notes;
    } cases[] = {
        {"an End first writes nothing", {{kArpEnd, 0, 10, 0}, {0, 100, 10, 0}}, {}},
        {"a Tie first only moves time",
         {{kArpTie, 0, 10, 0}, {0, 100, 1, 0}},
         {{96, 0, 60, 100, 12}}},
        {"a Rest first only moves time",
         {{kArpRest, 0, 4, 0}, {0, 100, 1, 0}},
         {{24, 0, 60, 100, 12}}},
        {"a Skip takes no time", {{kArpSkip, 0, 19, 0}, {2, 50, 1, 0}}, {{0, 0, 62, 50, 12}}},
        {"a tie after a rest lengthens the note before it",
         {{0, 90, 1, 0}, {kArpRest, 0, 1, 0}, {kArpTie, 0, 1, 0}, {0, 90, 1, 0}},
         {{0, 0, 60, 90, 24}, {36, 0, 60, 90, 12}}},
        {"a duration code of 0 lasts no time",
         {{0, 90, 0, 0}, {1, 90, 1, 0}},
         {{0, 0, 60, 90, 0}, {0, 0, 61, 90, 12}}},
        {"keys beyond 0 to 127 are left out, their time kept; velocities limited",
         {{-61, 90, 1, 0}, {68, 200, 1, 0}, {67, -5, 1, 0}, {0, 200, 1, 0}},
         {{24, 0, 127, 1, 12}, {36, 0, 60, 127, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiFile file = ArpPatternMidiFile(PatternOf(c.steps));
        ASSERT_EQ(file.tracks.size(), 1U);
        auto notes = file.tracks[0].notes;
        EXPECT_EQ(notes, c.notes);
    }
    EXPECT_EQ(TrackBytes(ArpPatternMidiFile(PatternOf({{kArpEnd, 0, 0, 0}}))),
              (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00}));
}

}  // namespace
}  // namespace tonarch
