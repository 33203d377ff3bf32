// Two presets compared parameter by parameter, and two backups object by object.
#include <gmock/gmock.h>

#include "ImportFixture.h"
#include "catalogue/ParameterDisplay.h"
#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "library/compare/BackupDiff.h"
#include "library/compare/PresetCompare.h"
#include "support/LockedFolder.h"

namespace tonarch {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds a dump of the preset at slot 0, joins its messages into one whole dump and reads the
// parameter values from that, so the comparison gets the values the same way as from a dump the
// module sent. The dereference takes for granted that the join succeeds.
PresetValues ValuesOf(const emulator::PresetData& preset) {
    const auto dump = PresetDumpOf(preset, 0);
    return ReadPresetValues(*JoinWholePresetDump(MessagesOf(dump)));
}

// Four values are set, but only three rows are expected. The riff's ROM id being set to 0 yields
// no row of its own beside the riff's row.
TEST(PresetCompareTest, ShowsOnlyTheDifferencesInTheEditorsNamesAndFormats) {
    const emulator::PresetData first = NamedPreset("Pad:Warm Pad");
    emulator::PresetData second = first;
    second.SetName("Pad:Cold Pad");
    second.Set(LAYER_FILT_FREQ, 2, first.Get(LAYER_FILT_FREQ, 2) + 7);
    second.Set(PRESET_RIFF, 0, 4);
    second.Set(PRESET_RIFF_ROM_ID, 0, 0);

    const ProteusData data;
    // The final true asks for only the rows that differ. The call at the end of this test passes
    // false to get every parameter.
    const auto rows = ComparePresets(data, 0, ValuesOf(first), ValuesOf(second), true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].parameter, "Name");
    EXPECT_EQ(rows[0].second, "Pad:Cold Pad");
    EXPECT_EQ(rows[1].parameter, "PRESET_RIFF");
    // A preset-wide parameter reports layer -1, while a layer parameter reports its layer index,
    // here 2.
    EXPECT_EQ(rows[1].layer, -1);
    EXPECT_EQ(rows[2].parameter, "LAYER_FILT_FREQ");
    EXPECT_EQ(rows[2].layer, 2);
    // The row texts must equal what DisplayText makes of the raw values, so the compare shows
    // formatted values and not bare numbers.
    const ParameterDisplay display = DisplayOf(LAYER_FILT_FREQ, 0);
    EXPECT_EQ(rows[2].first, DisplayText(data, display, first.Get(LAYER_FILT_FREQ, 2), 0));
    EXPECT_EQ(rows[2].second, DisplayText(data, display, second.Get(LAYER_FILT_FREQ, 2), 0));

    // A preset compared with itself, asking for all rows: over a hundred rows come back and none
    // of them is marked as differing.
    const auto all = ComparePresets(data, 0, ValuesOf(first), ValuesOf(first), false);
    EXPECT_GT(all.size(), 100u) << "every parameter when asked for all";
    for (const auto& row : all) {
        EXPECT_FALSE(row.differs) << row.parameter;
    }
}

// Two instruments of a ROM the module lacks look alike: their numbers tell them apart.
TEST(PresetCompareTest, ValuesThatShowAlikeShowTheirNumbers) {
    // The ROM list puts layer 0 on ROM 3, which a default ProteusData does not hold. Each side
    // then reads "(not instld) " followed by its raw instrument number, e.g. n and n+1.
    const emulator::PresetData first = NamedPreset("Pad:Warm Pad", {3, 0, 0, 0});
    emulator::PresetData second = first;
    const std::int32_t instrument = first.Get(LAYER_INSTRUMENT, 0);
    second.Set(LAYER_INSTRUMENT, 0, instrument + 1);
    const auto rows = ComparePresets(ProteusData(), 0, ValuesOf(first), ValuesOf(second), true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].parameter, "LAYER_INSTRUMENT");
    EXPECT_EQ(rows[0].first, "(not instld) " + std::to_string(instrument));
    EXPECT_EQ(rows[0].second, "(not instld) " + std::to_string(instrument + 1));
}

// Each file pair tests one outcome. Identical content gives no line, a file in one folder only is
// added or removed, and unlike content is changed. A bank map or a cut file is not compared and
// carries a reason. The expected lines come out in file-name order.
TEST_F(ImportTest, BackupsDifferByObjectsAddedRemovedAndChanged) {
    const auto first = folder.Path() / "first";
    const auto second = folder.Path() / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    const auto same = FileBytesOf(PresetDumpOf(NamedPreset("Pad:Same"), 0));
    Write(first / "Preset0.sysex", same);
    // The second folder names the same preset "preset0.SYSEX". It still pairs with "Preset0.sysex"
    // and, being identical, yields no line, so file matching ignores letter case.
    Write(second / "preset0.SYSEX", same);
    Write(first / "Preset1.sysex", FileBytesOf(PresetDumpOf(NamedPreset("Bass:Old"), 1)));
    // Same name but a different layer ROM, so the changed line shows "Bass:Old" on both sides.
    Write(second / "Preset1.sysex",
          FileBytesOf(PresetDumpOf(NamedPreset("Bass:Old", {3, 0, 0, 0}), 1)));
    Write(first / "Preset2.sysex", FileBytesOf(PresetDumpOf(NamedPreset("Gone"), 2)));
    Write(second / "Preset3.sysex", FileBytesOf(PresetDumpOf(NamedPreset("New"), 3)));
    Write(first / "Preset4.sysex", FileBytesOf(PresetDumpOf(NamedPreset("Renamed"), 4)));
    Write(second / "Preset4.sysex", FileBytesOf(PresetDumpOf(NamedPreset("Other Name"), 4)));
    // Files of a kind the diff does not know, or damaged, are named, never passed over.
    const std::vector<std::uint8_t> bankMap = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x16, 0x00, 0xF7};
    Write(first / "BankMap.sysex", bankMap);
    Write(second / "BankMap.sysex", bankMap);
    auto cut = FileBytesOf(PresetDumpOf(NamedPreset("Cut"), 5));
    Write(first / "Preset5.sysex", cut);
    // Dropping the last ten bytes leaves the second copy damaged, so this pair is reported as not
    // compared, with the first side's name only.
    cut.resize(cut.size() - 10);
    Write(second / "Preset5.sysex", cut);
    // A text file among the dumps appears in no line at all.
    Write(second / "TonarchBackup.txt", {'x'});

    const BackupDiff diff = DiffBackups(first, second);
    EXPECT_EQ(diff.error, "");
    std::vector<std::string> lines;
    for (const BackupChange& change : diff.changes) {
        // Each line is the change word, the file, before>after and the reason. Empty fields keep
        // their spaces, which is why the expected strings end in a space or hold " > ".
        lines.push_back(std::string(BackupChangeWord(change.change)) + " " + change.file + " " +
                        change.before + ">" + change.after + " " + change.reason);
    }
    EXPECT_THAT(
        lines,
        ElementsAre("not compared BankMap.sysex > a bank map, which the diff does not "
                    "compare",
                    "changed Preset1.sysex Bass:Old>Bass:Old ", "removed Preset2.sysex Gone> ",
                    "added Preset3.sysex >New ", "changed Preset4.sysex Renamed>Other Name ",
                    "not compared Preset5.sysex Cut> it is damaged"));
}

// The second folder exists but cannot be read. The diff must report an error rather than treat it
// as an empty backup, which would list every object in the first folder as removed.
TEST_F(ImportTest, ABackupFolderThatCannotBeReadIsNoEmptyBackup) {
    const auto first = folder.Path() / "first";
    std::filesystem::create_directories(first);
    Write(first / "Preset0.sysex", FileBytesOf(PresetDumpOf(NamedPreset("Pad:Same"), 0)));
    const LockedFolder second(folder.Path() / "second");
    // When the current user can read the locked folder anyway, the case cannot arise and the test
    // is skipped.
    if (!second.Locked()) {
        GTEST_SKIP() << "this user reads every folder";
    }
    const BackupDiff diff = DiffBackups(first, second.Path());
    EXPECT_THAT(diff.error, HasSubstr("cannot be read"));
    EXPECT_THAT(diff.changes, IsEmpty()) << "not every object removed";
}

}  // namespace
}  // namespace tonarch
