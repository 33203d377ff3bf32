// The import of a MIDI track into an arp without its dialog: preparation, the note list and the
// steps OK builds from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/MidiImport.h"
#include "support/MidiFileBuilder.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using B = MidiFileBuilder;

// The cases trace these rules. The first start, snapped to the quantum, becomes time 0 (100 gives
// an origin of 96), and later starts snap the same way (300 - 96 = 204 becomes 192). A gap longer
// than the quantum becomes a rest of key -1 and velocity 0, so 88 to 192 gives a rest of 104
// ticks.
TEST(PrepareTrackTest, ShiftsQuantisesClipsAndFillsGaps) {
    const struct {
        const char* name;
        std::vector<MidiNote> notes;
        std::int32_t quantum;
        std::vector<MidiNote> prepared;
    } cases[] = {
        {"quavers at 96: origin 96, a rest of 104 at 88",
         {{100, 0, 60, 100, 40}, {150, 0, 62, 100, 40}, {300, 0, 64, 100, 40}},
         48,
         {{0, 0, 60, 100, 40}, {48, 0, 62, 100, 40}, {88, 0, -1, 0, 104}, {192, 0, 64, 100, 40}}},
        {"a gap of the quantum makes no rest",
         {{0, 2, 60, 100, 48}, {96, 2, 62, 100, 10}},
         48,
         {{0, 2, 60, 100, 48}, {96, 2, 62, 100, 10}}},
        {"a gap of the quantum and one tick makes one",
         {{0, 2, 60, 100, 47}, {96, 2, 62, 100, 10}},
         48,
         {{0, 2, 60, 100, 47}, {47, 2, -1, 0, 49}, {96, 2, 62, 100, 10}}},
        {"without a quantum a gap of two ticks is a rest",
         {{10, 0, 60, 100, 5}, {16, 0, 61, 100, 5}, {23, 0, 62, 100, 5}},
         1,
         {{0, 0, 60, 100, 5}, {6, 0, 61, 100, 5}, {11, 0, -1, 0, 2}, {13, 0, 62, 100, 5}}},
        {"three notes at one tick keep the last",
         {{5, 0, 60, 100, 30}, {5, 0, 64, 100, 30}, {5, 0, 67, 100, 30}},
         1,
         {{0, 0, 67, 100, 30}}},
        {"an overlap is clipped to the next start; an open note is removed",
         {{0, 0, 60, 100, 100}, {50, 0, 62, 100, 0}, {60, 0, 64, 100, 10}},
         1,
         {{0, 0, 60, 100, 50}, {50, 0, -1, 0, 10}, {60, 0, 64, 100, 10}}},
        {"an empty track stays empty", {}, 48, {}},
    };
    // With a quantum of 1, a gap of one tick (5 to 6) stays silent, while one of two (11 to 13)
    // becomes a rest. In the overlap case the first note is cut at the open note's start, 50, and
    // removing that note leaves the 50 to 60 gap as a rest.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MidiTrack track{c.notes};
        PrepareTrack(track, c.quantum);
        EXPECT_EQ(track.notes, c.prepared);
    }
}

class MidiImportTest : public ::testing::Test {
protected:
    // One track of notes at 96 ticks per quarter note: (start, key, velocity, duration).
    void LoadNotes(const std::vector<std::array<int, 4>>& notes, std::uint16_t division = 96) {
        // Each note becomes a note-on and, only for a positive duration, a note-off; a duration of
        // 0 leaves the note open.
        B::Bytes track;
        struct Event {
            int time;
            std::uint8_t status;
            int key;
            int velocity;
        };
        std::vector<Event> all;
        for (const auto& n : notes) {
            all.push_back({n[0], 0x90, n[1], n[2]});
            if (n[3] > 0) {
                all.push_back({n[0] + n[3], 0x80, n[1], 0});
            }
        }
        // The sort is stable so that, at equal times, events keep the order they were pushed in: a
        // note's off stays before the next note's on when one starts where the other ends.
        std::stable_sort(all.begin(), all.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
        int time = 0;
        for (const Event& e : all) {
            track = B::Join({track,
                             B::Quantity(static_cast<std::uint32_t>(e.time - time)),
                             {e.status, static_cast<std::uint8_t>(e.key),
                              static_cast<std::uint8_t>(e.velocity)}});
            time = e.time;
        }
        B(0, 1, division).Track(B::Join({track, B::EndOfTrack()})).WriteTo(Path());
        // The path is padded with a space and a tab, so the load has to accept it with the blanks
        // around it.
        ASSERT_TRUE(import.Load(" " + Path().string() + "\t", message)) << message;
    }
    std::filesystem::path Path() const { return folder.Path() / "in.mid"; }
    bool Build(std::vector<int> rows, std::vector<ImportedStep>& steps) {
        return import.BuildResult(rows, KeyOffsetRange{-52, 48}, steps, message);
    }

    ScratchFolder folder;
    MidiImport import;
    std::string message;
};

TEST_F(MidiImportTest, LoadFillsTheListsAndChoosesTheFirstTrack) {
    EXPECT_EQ(import.TimeSignatureText(), "4/4");
    EXPECT_EQ(import.TicksPerBeatText(), "480");
    B(1, 2, 240)
        .Track(
            B::Join({{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x00, 0x90, 67, 100}, B::EndOfTrack()}))
        .Track(B::Join({{0x00, 0x90, 48, 100}, B::EndOfTrack()}))
        .WriteTo(Path());
    // The first track makes the import show 3/4 and holds key 67, the second holds only key 48;
    // each one's key names the centre note, 67 as G3 and 48 as C2.
    ASSERT_TRUE(import.Load(Path().string(), message)) << message;
    EXPECT_EQ(import.TrackNames(), (std::vector<std::string>{"Track 0", "Track 1"}));
    EXPECT_EQ(import.TimeSignatureText(), "3/4");
    EXPECT_EQ(import.TicksPerBeatText(), "240");
    EXPECT_EQ(import.ChosenTrack(), 0);
    EXPECT_EQ(import.CentreNote(), "G3");
    EXPECT_EQ(import.QuantumNames().size(), 11U);
    EXPECT_EQ(import.QuantumNames().front(), "None");
    // Quantum 1 under None keeps ticks as they are; a quaver at 240 ticks per beat is 120.
    EXPECT_EQ(import.Quantum(), 1);
    import.SelectQuantum(MidiImport::QuantumIndexOf("quaver"));
    EXPECT_EQ(import.Quantum(), 120);
    EXPECT_EQ(MidiImport::QuantumIndexOf("Quarter"), 10);
    EXPECT_EQ(MidiImport::QuantumIndexOf("Whole"), -1);
    import.Prepare();
    EXPECT_TRUE(import.IsPrepared());
    ASSERT_TRUE(import.ChooseTrack(1));
    EXPECT_FALSE(import.IsPrepared());
    EXPECT_EQ(import.CentreNote(), "C2");

    // A file that fails leaves the one loaded before, its time base included.
    B::Save(Path(), {'M', 'T', 'h', 'd', 0, 0});
    EXPECT_FALSE(import.Load(Path().string(), message));
    EXPECT_EQ(message,
              "Failed to load Midi File " + Path().string() + ": File is not a valid MIDI file");
    // Only the track list is emptied; the working track keeps the earlier file's single note.
    EXPECT_TRUE(import.TrackNames().empty());
    EXPECT_EQ(import.TicksPerBeatText(), "240");
    EXPECT_EQ(import.WorkingTrack().notes.size(), 1U);
    EXPECT_FALSE(import.Load("  ", message));
    EXPECT_EQ(message, "You must specify a MIDI file to load");

    // A file read whole but without notes leaves nothing of the one before to import.
    MidiFile silent;
    silent.tracks.emplace_back();
    std::string error;
    ASSERT_TRUE(silent.Write(Path(), error)) << error;
    ASSERT_TRUE(import.Load(Path().string(), message)) << message;
    // A file with one empty track loads yet leaves no note, so OK fails for want of notes.
    EXPECT_TRUE(import.WorkingTrack().notes.empty());
    std::vector<ImportedStep> steps;
    EXPECT_FALSE(import.BuildResult({}, KeyOffsetRange{}, steps, message));
    EXPECT_EQ(message, kImportNoNotes);
}

TEST_F(MidiImportTest, TheNoteListShowsEachNoteInTheCurrentQuantum) {
    LoadNotes({{100, 60, 100, 40}, {150, 62, 90, 40}, {300, 64, 80, 40}});
    import.SelectQuantum(MidiImport::QuantumIndexOf("1/8"));
    import.Prepare();
    EXPECT_EQ(MidiImport::ColumnHeaders(),
              (std::array<std::string, 7>{"Number", "Channel", "Note", "Start Time (M:B:T)",
                                          "Velocity", "Duration", "Length"}));
    // Three notes and the rest between 88 and 192 make four rows.
    ASSERT_EQ(import.RowCount(), 4);
    // Times are shown snapped to the quantum of 48 ticks, with bars and beats counted from 1. The
    // rest at 88 lasting 104 ticks therefore shows as starting at 96, 1:02:000, and lasting 96,
    // 0:01:000, a quarter.
    EXPECT_EQ(import.RowTexts(2), (std::array<std::string, 7>{"2", "0", "Rest", "1:02:000", "0",
                                                              "0:01:000", "Quarter"}));
    EXPECT_EQ(import.RowTexts(1)[3], "1:01:048");
    EXPECT_EQ(import.RowTexts(1)[5], "0:00:048");
}

TEST_F(MidiImportTest, OkBuildsTheShownRowsOrSaysWhy) {
    // At the default quantum of 1 these give nine rows: three notes, a rest of 63 ticks from 837
    // to 900, and five notes of 24 ticks.
    LoadNotes({{0, 64, 100, 13},
               {13, 67, 90, 24},
               {37, 48, 80, 800},
               {900, 65, 70, 24},
               {924, 66, 60, 24},
               {948, 67, 50, 24},
               {972, 68, 40, 24},
               {996, 69, 30, 24}});
    std::vector<ImportedStep> steps;
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportNotPrepared);
    import.Prepare();
    ASSERT_TRUE(Build({}, steps)) << message;
    // Offsets count from the centre note E3, key 64, so G3 (67) gives 3 and key 48 gives -16.
    // Lengths of 13, 24, 800 and 63 ticks give duration codes 2, 4, 19 and 8.
    ASSERT_EQ(steps.size(), 9U);
    EXPECT_EQ(steps[0], (ImportedStep{false, 0, 100, 2}));    // 0:00:013 from E3
    EXPECT_EQ(steps[1], (ImportedStep{false, 3, 90, 4}));     // G3
    EXPECT_EQ(steps[2], (ImportedStep{false, -16, 80, 19}));  // longer than a double whole
    EXPECT_EQ(steps[3], (ImportedStep{true, 0, 0, 8}));       // the rest of 63 ticks
    // Rows are taken in their order, with a repeated row used once: rows 2, 5 and 7 hold keys 48,
    // 66 and 68, giving offsets -16, 2 and 4.
    ASSERT_TRUE(Build({7, 2, 5, 2}, steps)) << message;
    ASSERT_EQ(steps.size(), 3U);
    EXPECT_EQ(steps[0].keyOffset, -16);
    EXPECT_EQ(steps[1].keyOffset, 2);
    EXPECT_EQ(steps[2].keyOffset, 4);

    import.SetCentreNote("C3");
    ASSERT_TRUE(Build({2}, steps));
    EXPECT_EQ(steps[0].keyOffset, -12);
    import.SetCentreNote(" rest ");
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportBadCentre);
    import.SetCentreNote("");
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportBadCentre);
    import.SetCentreNote("H3");
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportBadCentre);

    // An offset the module cannot store, or would take for a marker, names its row.
    import.SetCentreNote("C8");
    // C8 is key 120, so row 0's key 64 gives -56, below -52.
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message,
              "Row 0: key offset -56 cannot be stored in an arp step (the module takes "
              "-52 to 48, and -49 to -52 are Tie, Rest, Skip and End)");
    import.SetCentreNote("Ab7");
    // Ab7 is key 116, so row 1's key 67 gives -49, a marker value; only row 1 is built.
    EXPECT_FALSE(Build({1}, steps));
    EXPECT_EQ(message.substr(0, 21), "Row 1: key offset -49");
}

TEST_F(MidiImportTest, OkMessagesComeInTheirOrder) {
    std::vector<ImportedStep> steps;
    // The checks run in the order no notes, bad centre note, too many rows, then not prepared, and
    // each step below clears one of them.
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportNoNotes);
    std::vector<std::array<int, 4>> many;
    // 33 notes of 10 ticks, each starting where the one before ends, make 33 rows and no rests.
    for (int i = 0; i < 33; ++i) {
        many.push_back({i * 10, 60, 100, 10});
    }
    LoadNotes(many);
    import.SetCentreNote("X");
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportBadCentre);
    import.SetCentreNote("C3");
    EXPECT_FALSE(Build({}, steps));
    EXPECT_EQ(message, kImportTooManyRows);
    EXPECT_FALSE(Build({0, 1}, steps));
    EXPECT_EQ(message,
              "You should prepare the track prior to importing it to calculate the\r\npositions "
              "of rests, etc. and then check that these are correct.");
    import.Prepare();
    EXPECT_TRUE(Build({0, 1}, steps));
}

}  // namespace
}  // namespace tonarch
