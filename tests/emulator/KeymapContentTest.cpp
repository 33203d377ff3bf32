// What the virtual module gives the editor's keymaps: the layer data and riff in the sections the
// editor reads, plausible layers (drum kits, splits, transposed, empty and non-transposing
// layers), beat riffs, and a trigger key of its own for each beat part.
#include <gtest/gtest.h>

#include <set>

#include "EmulatorFixture.h"
#include "emulator/VirtualModule.h"
#include "emulator/model/NameGenerator.h"
#include "protocol/ProteusReplies.h"
#include "protocol/SysExValue.h"

namespace tonarch::emulator::test {
namespace {

// Layer parameter numbers read straight from stored presets; the section offsets below are checked
// against them.
constexpr int kLayerKeyLow = 1413;
constexpr int kLayerKeyHigh = 1415;
constexpr int kLayerTranspose = 1429;
constexpr int kLayerNonTranspose = 1430;

// Decodes the two-byte value starting at offset at; at() throws if the message is shorter than at
// + 2, so a short section fails the test instead of reading past its end.
int ValueAt(const Bytes& message, std::size_t at) {
    return DecodeValue14(message.at(at), message.at(at + 1));
}

using KeymapContentTest = EmulatorTest;

// For ROMs 0, 3 and 9 and their first 24 presets, asks for section 0x21 once per layer and section
// 0x10 once, and compares fixed byte offsets with the model's stored preset.
TEST_F(KeymapContentTest, SectionsCarryEachStoredPresetsLayerDataAndRiffWhereTheEditorReadsThem) {
    for (const int romId : {0, 3, 9}) {
        for (int preset = 0; preset < 24; ++preset) {
            SCOPED_TRACE(testing::Message() << "ROM " << romId << " preset " << preset);
            // WithModule runs the lambda on module 0 and returns its result; the dereference
            // requires PresetAt to have each of these presets.
            const PresetData stored = *WithModule(
                [&](VirtualModule& module) { return module.Model().PresetAt(romId, preset); });
            for (int layer = 0; layer < kLayers; ++layer) {
                const auto replies =
                    Ask(BuildPresetDumpRequest(kDevice, {0x21, preset, layer, romId}));
                ASSERT_EQ(replies.size(), 1u);
                const Bytes& section = replies[0];
                EXPECT_EQ(ValueAt(section, 13),
                          stored.Get(ParameterNumber::kLayerInstrument, layer));
                EXPECT_EQ(ValueAt(section, 21), stored.Get(kLayerKeyLow, layer));
                EXPECT_EQ(ValueAt(section, 25), stored.Get(kLayerKeyHigh, layer));
                EXPECT_EQ(ValueAt(section, 53), stored.Get(kLayerTranspose, layer));
                EXPECT_EQ(ValueAt(section, 55), stored.Get(kLayerNonTranspose, layer));
                EXPECT_EQ(ValueAt(section, 73),
                          stored.Get(ParameterNumber::kLayerInstrumentRomId, layer));
            }
            // The common section is asked with layer 0; its riff and the riff's ROM id sit at
            // offsets 59 and 61.
            const auto common = Ask(BuildPresetDumpRequest(kDevice, {0x10, preset, 0, romId}));
            ASSERT_EQ(common.size(), 1u);
            EXPECT_EQ(ValueAt(common[0], 59), stored.Get(ParameterNumber::kPresetRiff));
            EXPECT_EQ(ValueAt(common[0], 61), stored.Get(ParameterNumber::kPresetRiffRomId));
        }
    }
}

// Counts each kind of layer content over 128 presets in each of three ROMs; the thresholds at the
// end only demand that each kind occurs often enough.
TEST_F(KeymapContentTest, PresetsHaveDrumKitsSplitsTransposedEmptyAndNonTransposingLayers) {
    int drumKits = 0;
    int transposed = 0;
    int nonTransposing = 0;
    int partRanges = 0;
    int beatRiffs = 0;
    int emptySecondLayers = 0;
    WithModule([&](VirtualModule& module) {
        const ModuleModel& model = module.Model();
        for (const int romId : {0, 3, 9}) {
            for (int preset = 0; preset < 128; ++preset) {
                const PresetData stored = *model.PresetAt(romId, preset);
                for (int layer = 0; layer < kLayers; ++layer) {
                    const int instrument = stored.Get(ParameterNumber::kLayerInstrument, layer);
                    // Instrument 0 is an empty layer: it skips the other checks and is counted
                    // only when it is layer 1, the second layer.
                    if (instrument == 0) {
                        emptySecondLayers += layer == 1;
                        continue;
                    }
                    const int instrumentRom =
                        stored.Get(ParameterNumber::kLayerInstrumentRomId, layer);
                    EXPECT_NE(model.Profile().FindRom(instrumentRom), nullptr);
                    // Since 0 was skipped, only instruments 1 to kDrumKits count as drum kits.
                    drumKits += instrument <= kDrumKits;
                    transposed += stored.Get(kLayerTranspose, layer) != 0;
                    nonTransposing += stored.Get(kLayerNonTranspose, layer) != 0;
                    const int low = stored.Get(kLayerKeyLow, layer);
                    const int high = stored.Get(kLayerKeyHigh, layer);
                    EXPECT_LE(low, high);
                    // A layer counts as a part range when its keys do not span the full 0 to 127;
                    // low 36 and high 127 counts.
                    partRanges += low > 0 || high < 127;
                }
                const int riff = stored.Get(ParameterNumber::kPresetRiff);
                // A negative riff means none; value_or keeps a missing name from counting as a
                // beat riff, while the EXPECT above still reports it.
                if (riff >= 0) {
                    const auto name = model.NameOf(
                        ObjectKind::kRiff, stored.Get(ParameterNumber::kPresetRiffRomId), riff);
                    EXPECT_TRUE(name.has_value());
                    beatRiffs += name.value_or("").starts_with(kBeatRiffPrefix);
                }
            }
        }
        // Drum kits have their own names among the instruments.
        EXPECT_EQ(model.NameOf(ObjectKind::kInstrument, 3, 1), "Drum Kit 1");
        // The returned value only gives WithModule something to pass back; it is unused.
        return 0;
    });
    // Lower bounds only, so the generated content may change as long as every kind still appears.
    EXPECT_GT(drumKits, 10);
    EXPECT_GT(transposed, 10);
    EXPECT_GT(nonTransposing, 10);
    EXPECT_GT(partRanges, 10);
    EXPECT_GT(beatRiffs, 3);
    EXPECT_GT(emptySecondLayers, 100);
}

// Selects each of 24 parts in turn and reads its trigger key; a set of size 24 proves that no two
// parts share a key.
TEST_F(KeymapContentTest, EachBeatPartHasATriggerKeyOfItsOwnAndTheOffsetIsReadable) {
    std::set<int> keys;
    for (int part = 0; part < 24; ++part) {
        // The select must come before the request, so that the read answers for this part.
        Ask(BuildParameterEdit(kDevice, ParameterNumber::kLayerSelect, part));
        const auto reply = Ask(BuildParameterRequest(kDevice, ParameterNumber::kBeatTriggerKey));
        ASSERT_EQ(reply.size(), 1u);
        const auto value = DecodeParameterValueReply(reply[0]);
        ASSERT_TRUE(value.has_value());
        keys.insert(value->value);
    }
    EXPECT_EQ(keys.size(), 24u);
    // Parameter 274 is the offset the test name refers to; it must answer, and answer 0.
    const auto offset = Ask(BuildParameterRequest(kDevice, 274));
    ASSERT_EQ(offset.size(), 1u);
    EXPECT_EQ(DecodeParameterValueReply(offset[0])->value, 0);
}

}  // namespace
}  // namespace tonarch::emulator::test
