// arp show, export and import and midi show against the built-in virtual module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliMemoryFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "support/MidiFileBuilder.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;
using B = MidiFileBuilder;

// The module keeps its memory from one run to the next; what it received is kept.
class CliArpEditorTest : public CliModuleMemoryTest {
protected:
    // Files go into the fixture's folder, which the runs' data folder is also built under.
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }
};

// Exports arp 3 to a MIDI file and imports it into arp 5 with --centre C3; arp 5 must then show
// the same steps as arp 3.
TEST_F(CliArpEditorTest, ExportImportAndShow) {
    const std::string file = Path("a.mid");
    const CliResult exported = Run({"--virtual", "arp", "export", "3", file});
    ASSERT_EQ(exported.status, kCliOk) << exported.err;
    EXPECT_THAT(exported.out, HasSubstr("written to " + file));
    const CliResult shown3 = Run({"--virtual", "arp", "show", "3"});
    ASSERT_EQ(shown3.status, kCliOk) << shown3.err;

    const CliResult imported = Run({"--virtual", "arp", "import", "5", file, "--centre", "C3"});
    ASSERT_EQ(imported.status, kCliOk) << imported.err;
    EXPECT_THAT(imported.out, HasSubstr("imported into user arp 5"));
    // Before its summary, the import prints a table whose first line carries the "Start Time
    // (M:B:T)" heading.
    EXPECT_THAT(Lines(imported.out)[0], HasSubstr("Start Time (M:B:T)"));

    const CliResult shown5 = Run({"--virtual", "arp", "show", "5"});
    ASSERT_EQ(shown5.status, kCliOk) << shown5.err;
    const auto lines3 = Lines(shown3.out);
    const auto lines5 = Lines(shown5.out);
    ASSERT_EQ(lines5.size(), 34u);
    EXPECT_THAT(lines5[1], HasSubstr("Key Offset"));
    // The steps are the same; the name stays arp 5's, and the loop point is the last note's.
    for (std::size_t line = 2; line < lines5.size(); ++line) {
        EXPECT_EQ(lines5[line], lines3[line]) << line;
    }
}

TEST_F(CliArpEditorTest, ImportTakesTheChosenRowsTrackAndQuantum) {
    const std::string file = Path("two.mid");
    B(1, 2)
        .Track(B::Join({{0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0}, B::EndOfTrack()}))
        .Track(B::Join({{0x05, 0x91, 62, 90, 0x30, 0x81, 62, 0,  0x10, 0x91, 64, 80,
                         0x18, 0x81, 64, 0,  0x00, 0x91, 65, 70, 0x18, 0x81, 65, 0},
                        B::EndOfTrack()}))
        .WriteTo(file);
    // --track picks the second track of the file, and --rows picks rows of its note list by index,
    // so "0,2" gives two steps.
    const CliResult imported = Run({"--virtual", "arp", "import", "7", file, "--track", "1",
                                    "--quantum", "1/16", "--rows", "0,2"});
    ASSERT_EQ(imported.status, kCliOk) << imported.err;
    // D3 for 48 ticks, E3 and F3 for 24 each, the gaps no longer than the quantum.
    EXPECT_EQ(Lines(imported.out).size(), 5u);
    EXPECT_THAT(imported.out, HasSubstr("2 steps imported into user arp 7 (centre note D3)"));
    const auto lines = Lines(Run({"--virtual", "arp", "show", "7"}).out);
    // With two steps the loop point is 1, the index of the last one.
    EXPECT_THAT(lines[0], HasSubstr("loop point 1"));
    EXPECT_EQ(lines[2], "   0  C 0         90        8th                     0");
    EXPECT_EQ(lines[3], "   1  Eb 0        70        16th                    0");
    EXPECT_EQ(lines[4], "   2  End         ---       ---                     ---");

    // The track has no row 3, so the same import fails the run. A malformed range such as "3-1" is
    // a usage error instead.
    const CliResult beyond = Run({"--virtual", "arp", "import", "7", file, "--track", "1",
                                  "--quantum", "1/16", "--rows", "0,3"});
    EXPECT_EQ(beyond.status, kCliFailed);
    EXPECT_THAT(beyond.err, HasSubstr("row 3"));
}

TEST_F(CliArpEditorTest, ABrokenFileIsOneLineAndNoTraffic) {
    const std::string file = Path("cut.mid");
    const Bytes whole = B(0, 1).Track(B::Join({{0x00, 0x90, 60, 100}, B::EndOfTrack()})).Get();
    // Drops the last three bytes, so the file no longer parses as MIDI.
    B::Save(file, Bytes(whole.begin(), whole.end() - 3));
    const CliResult result = Run({"--virtual", "arp", "import", "5", file});
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_EQ(Lines(result.err),
              std::vector<std::string>{"tonarch-cli: Failed to load Midi File " + file +
                                       ": File is not a valid MIDI file"});
    // Loading fails before anything is sent, so the virtual module received nothing.
    EXPECT_TRUE(received.empty());

    const CliResult shown = Run({"midi", "show", file});
    EXPECT_EQ(shown.status, kCliFailed);
    EXPECT_EQ(Lines(shown.err).size(), 1u);

    // A file that does not exist also fails the run.
    const CliResult unprepared = Run({"--virtual", "arp", "import", "5", Path("none.mid")});
    EXPECT_EQ(unprepared.status, kCliFailed);

    // Arp 100, a 1/64 quantum, a descending row range and --centre on show are all rejected as
    // usage errors before the file is read.
    EXPECT_EQ(Run({"--virtual", "arp", "import", "100", file}).status, kCliUsage);
    EXPECT_EQ(Run({"--virtual", "arp", "import", "5", file, "--quantum", "1/64"}).status,
              kCliUsage);
    EXPECT_EQ(Run({"--virtual", "arp", "import", "5", file, "--rows", "3-1"}).status, kCliUsage);
    EXPECT_EQ(Run({"--virtual", "arp", "show", "5", "--centre", "C3"}).status, kCliUsage);
}

TEST_F(CliArpEditorTest, MidiShowListsTracksAndNotes) {
    const std::string file = Path("show.mid");
    // One track at 480 ticks per quarter note with a 3/4 time signature. midi show still reports 2
    // tracks for it, and --track 1 lists the second.
    B(0, 1, 480)
        .Track(B::Join({{0x00, 0xFF, 0x58, 0x04, 3,    2,    24, 8,  0x00, 0x99, 36,   100, 0x83,
                         0x60, 0x89, 36,   0,    0x00, 0x90, 60, 90, 0x81, 0x70, 0x80, 60,  0},
                        B::EndOfTrack()}))
        .WriteTo(file);
    const CliResult shown = Run({"midi", "show", file, "--track", "1", "--quantum", "quaver"});
    ASSERT_EQ(shown.status, kCliOk) << shown.err;
    const auto lines = Lines(shown.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], file + ": 2 tracks, time signature 3/4, 480 ticks per quarter note");
    EXPECT_EQ(lines[1], "Track 0: 1 note");
    // The quantum given as "quaver" is shown as 1/8.
    EXPECT_EQ(lines[3], "Track 1, quantum 1/8:");
    EXPECT_THAT(lines[5], HasSubstr("C3"));
    // Start times are printed as measure:beat:tick, and the note starts on beat 2 of measure 1.
    EXPECT_THAT(lines[5], HasSubstr("1:02:000"));
}

}  // namespace
}  // namespace tonarch
