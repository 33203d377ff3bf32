// Banks kept as standard MIDI files: a sequencer's recording imports as a SysEx file does, each
// object of it on its own, whether its messages come whole, split into packets or escaped.
#include <gmock/gmock.h>

#include "ImportFixture.h"
#include "support/MidiFileBuilder.h"

namespace tonarch {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using B = MidiFileBuilder;

// Each message of a dump as an 0xF0 packet of its first bytes and an 0xF7 continuation of the
// rest ten ticks later, as sequencers that cut long messages write them; a note between them.
B::Bytes SplitIntoPackets(const std::vector<std::vector<std::uint8_t>>& dump) {
    B::Bytes events;
    for (const auto& message : dump) {
        const auto half = static_cast<std::ptrdiff_t>(message.size() / 2);
        events.insert(events.end(), {0x00, 0xF0});
        const auto first = B::Quantity(static_cast<std::uint32_t>(half - 1));
        events.insert(events.end(), first.begin(), first.end());
        events.insert(events.end(), message.begin() + 1, message.begin() + half);
        events.insert(events.end(), {0x05, 0x90, 60, 100, 0x05, 0xF7});
        const auto rest =
            B::Quantity(static_cast<std::uint32_t>(message.end() - message.begin() - half));
        events.insert(events.end(), rest.begin(), rest.end());
        events.insert(events.end(), message.begin() + half, message.end());
    }
    return B::Join({events, B::EndOfTrack()});
}

// The same messages as escaped packets, each carrying a whole message.
B::Bytes EscapedPackets(const std::vector<std::vector<std::uint8_t>>& dump) {
    B::Bytes events;
    for (const auto& message : dump) {
        events.insert(events.end(), {0x00, 0xF7});
        const auto length = B::Quantity(static_cast<std::uint32_t>(message.size()));
        events.insert(events.end(), length.begin(), length.end());
        events.insert(events.end(), message.begin(), message.end());
    }
    return B::Join({events, B::EndOfTrack()});
}

class MidiImportTest : public ImportTest {
protected:
    std::filesystem::path Midi() const { return folder.Path() / "midi"; }
};

TEST_F(MidiImportTest, ASequencersBankImportsEachObjectItHolds) {
    std::filesystem::create_directories(Midi());
    // Written by an outside MIDI library: a preset and a setup among notes and program changes.
    std::filesystem::copy_file(std::string(TONARCH_SHARED_TEST_DATA) + "/SequencerBank.mid",
                               Midi() / "Recorded.mid");
    B(0, 1, 96)
        .Track(SplitIntoPackets(PresetDumpOf(NamedPreset("Keys:Split One"), 3)))
        .WriteTo(Midi() / "Packets.MID");
    B(0, 1, 96)
        .Track(EscapedPackets(PresetDumpOf(NamedPreset("Keys:Escaped Two", {3, 0, 0, 0}), 4)))
        .WriteTo(Midi() / "Escaped.midi");
    B(0, 1, 96)
        .Track(B::Join({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, B::EndOfTrack()}))
        .WriteTo(Midi() / "Song.mid");
    B::Save(Midi() / "Broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0});

    const ImportReport report = ImportFolder(library, Midi(), kNow);
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.files, 5);
    EXPECT_EQ(report.newSounds, 4);
    // A song without SysEx is passed over without a word; a broken file is named.
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_THAT(report.skipped[0].file, HasSubstr("Broken.mid"));
    EXPECT_THAT(report.skipped[0].reason, HasSubstr("not a valid MIDI file"));

    LibrarySearch setups;
    setups.kind = SoundKind::kSetup;
    EXPECT_THAT(Names(FindSounds(db, setups)), ElementsAre("Sequenced Setup"));
    LibrarySearch presets;
    presets.kind = SoundKind::kPreset;
    const auto found = FindSounds(db, presets);
    EXPECT_THAT(Names(found),
                UnorderedElementsAre("Keys:Split One", "Keys:Escaped Two", ::testing::_));
    for (const std::int64_t id : found.value_or(std::vector<std::int64_t>{})) {
        const auto entry = LoadEntry(db, id);
        ASSERT_TRUE(entry);
        ASSERT_EQ(entry->places.size(), 1u);
        EXPECT_EQ(entry->places[0].kind, "file");
        EXPECT_THAT(entry->places[0].location, ::testing::ContainsRegex("\\.(mid|MID|midi)$"));
    }
}

}  // namespace
}  // namespace tonarch
