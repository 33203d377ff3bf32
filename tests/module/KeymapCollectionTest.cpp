// Collecting the keymaps of every preset against the virtual module: the keymap cache it fills
// and reads, what a drum preset's and a beat riff preset's keys play, a damaged cache, and the
// beat part selection after a failed read.
#include <gtest/gtest.h>

#include "CapturedLog.h"
#include "KeymapFixture.h"
#include "catalogue/display/DisplayFormats.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "protocol/SysExValue.h"

namespace tonarch {
namespace {

// Layer parameter numbers passed to PresetData::Get with a layer index. Each one is compared with
// its cache attribute: KEYLO, KEYHI, XPOSE and NO_XPOSE.
constexpr int kLayerKeyLow = 1413;
constexpr int kLayerKeyHigh = 1415;
constexpr int kLayerTranspose = 1429;
constexpr int kLayerNonTranspose = 1430;
constexpr int kRomPresets = 40;
// ROM 3 has 40 presets, the BEAT ROM 9 has 10 and the user bank has 8, as the fixture's profile
// sets, which makes 58 in all.
constexpr int kAllPresets = kRomPresets + 10 + 8;

class ProgressRecorder : public ProteusEvents {
public:
    // Keeps every progress title and maximum and counts the steps. The test reads only the first
    // start.
    void OnProgressStart(int, int maximum, const std::string& text) override {
        titles.push_back(text);
        maxima.push_back(maximum);
    }
    void OnProgressStep() override { ++steps; }

    std::vector<std::string> titles;
    std::vector<int> maxima;
    int steps = 0;
};

class KeymapCollectionTest : public KeymapTest {
protected:
    // Collects with the module's own list of instrument names to skip. The defaults save beat maps
    // and pass over user presets that repeat a ROM preset's name.
    bool Collect(PresetKeymaps& out, bool saveBeats = true, bool onlyUnique = true) {
        return cached->KeymapCollection().CollectKeymapData(
            saveBeats, onlyUnique, cached->KeymapCollection().InstrumentNamesToSkip(), out);
    }
    std::string RiffName(const emulator::PresetData& preset) {
        // A preset's riff is named from two of its values, the riff ROM id and the riff number.
        return cached->LookupObjectName(kObjectRiff,
                                        preset.Get(emulator::ParameterNumber::kPresetRiffRomId),
                                        preset.Get(emulator::ParameterNumber::kPresetRiff));
    }
};

TEST_F(KeymapCollectionTest,
       FirstCollectionFillsTheCacheLayoutAndTheNextReadsNothingFromTheModule) {
    ProgressRecorder progress;
    // The recorder listens only during the first collection and is removed before the later ones.
    cached->AddListener(&progress);
    PresetKeymaps first;
    ASSERT_TRUE(Collect(first));
    cached->RemoveListener(&progress);
    // Five counted section requests for each preset, 290 for the 58. Every preset is read from the
    // module because no cache file exists yet.
    EXPECT_EQ(SectionRequests(), static_cast<std::size_t>(kAllPresets * 5));
    EXPECT_EQ(cached->KeymapCollection().LastCollection().presetsFromModule, kAllPresets);
    EXPECT_EQ(progress.titles.front(), "Collecting Keymaps");
    EXPECT_EQ(progress.maxima.front(), kAllPresets);
    EXPECT_FALSE(first.empty());

    // ROMs in the module's order with the user bank last, every preset with its four layers and
    // its riff, each value as the module holds it.
    const XMLDocument document = LoadDocument(KeymapCacheFile());
    const XMLElement root = document.GetDocumentElement();
    EXPECT_EQ(root.GetNodeName(), "Proteus");
    const std::vector<XMLElement> simms = Children(root);
    ASSERT_EQ(simms.size(), 3u);
    // Expected SIMM order and preset counts: ROM 3 with 40, ROM 9 with 10, then ID 0 holding the 8
    // user presets.
    const std::pair<int, int> roms[] = {{3, kRomPresets}, {9, 10}, {0, 8}};
    for (std::size_t i = 0; i < simms.size(); ++i) {
        const auto [romId, count] = roms[i];
        SCOPED_TRACE(romId);
        EXPECT_EQ(simms[i].GetNodeName(), "SIMM");
        EXPECT_EQ(simms[i].GetAttribute("ID"), std::to_string(romId));
        EXPECT_EQ(simms[i].GetAttribute("NAME"), cached->RomName(romId));
        const std::vector<XMLElement> presets = Children(simms[i]);
        ASSERT_EQ(presets.size(), static_cast<std::size_t>(count));
        for (int preset = 0; preset < count; ++preset) {
            const XMLElement element = presets[static_cast<std::size_t>(preset)];
            const emulator::PresetData stored = StoredPreset(romId, preset);
            EXPECT_EQ(element.GetNodeName(), "PRESET");
            EXPECT_EQ(element.GetAttribute("ID"), std::to_string(preset));
            EXPECT_EQ(element.GetAttribute("NAME"),
                      cached->LookupObjectName(kObjectPreset, romId, preset));
            // Four LAYER elements with IDs 0 to 3, then the RIFF element at index 4, which
            // Children(element)[4] depends on.
            EXPECT_EQ(ChildNames(element),
                      (std::vector<std::string>{"LAYER", "LAYER", "LAYER", "LAYER", "RIFF"}));
            for (int layer = 0; layer < 4; ++layer) {
                const XMLElement cachedLayer = Children(element)[static_cast<std::size_t>(layer)];
                EXPECT_EQ(cachedLayer.GetAttributeInt("ID"), layer);
                EXPECT_EQ(cachedLayer.GetAttributeInt("SIMM"),
                          stored.Get(emulator::ParameterNumber::kLayerInstrumentRomId, layer));
                EXPECT_EQ(cachedLayer.GetAttributeInt("INSTRUMENT"),
                          stored.Get(emulator::ParameterNumber::kLayerInstrument, layer));
                EXPECT_EQ(cachedLayer.GetAttributeInt("KEYLO"), stored.Get(kLayerKeyLow, layer));
                EXPECT_EQ(cachedLayer.GetAttributeInt("KEYHI"), stored.Get(kLayerKeyHigh, layer));
                EXPECT_EQ(cachedLayer.GetAttributeInt("NO_XPOSE"),
                          stored.Get(kLayerNonTranspose, layer));
                EXPECT_EQ(cachedLayer.GetAttributeInt("XPOSE"), stored.Get(kLayerTranspose, layer));
            }
            const XMLElement riff = Children(element)[4];
            EXPECT_EQ(riff.GetAttributeInt("SIMM"),
                      stored.Get(emulator::ParameterNumber::kPresetRiffRomId));
            EXPECT_EQ(riff.GetAttributeInt("ID"),
                      stored.Get(emulator::ParameterNumber::kPresetRiff));
            EXPECT_EQ(riff.GetAttribute("NAME"), RiffName(stored));
        }
    }

    // Clearing the traffic lets DumpRequests count only the second collection. That collection is
    // served from the cache file, so no dump requests and no presets from the module, and each
    // preset's key lines match the first run's.
    port->Traffic().Clear();
    PresetKeymaps second;
    ASSERT_TRUE(Collect(second));
    EXPECT_EQ(DumpRequests(), 0u);
    EXPECT_EQ(cached->KeymapCollection().LastCollection().presetsFromModule, 0);
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [key, data] : first) {
        ASSERT_TRUE(second.contains(key));
        EXPECT_EQ(KeyLines(second.at(key)->Keymap()), KeyLines(data->Keymap()));
    }

    // Reading again brings every layer from the module.
    port->Traffic().Clear();
    // Asking to reread layers makes the collection ignore the cached layers and request all 290
    // sections again.
    cached->KeymapCollection().SetRereadLayers(true);
    PresetKeymaps again;
    ASSERT_TRUE(Collect(again));
    EXPECT_EQ(SectionRequests(), static_cast<std::size_t>(kAllPresets * 5));
}

TEST_F(KeymapCollectionTest, DrumPresetKeysPlayTheKitsDrumsAndOnlyKeymapOrBeatPresetsAreKept) {
    // The drum preset is the first ROM 3 preset whose layer 0 instrument number lies from 1 to
    // kDrumKits.
    const int drums = FindPreset(3, kRomPresets, [](const emulator::PresetData& preset) {
        const int instrument = preset.Get(emulator::ParameterNumber::kLayerInstrument, 0);
        return instrument >= 1 && instrument <= emulator::kDrumKits;
    });
    ASSERT_GE(drums, 0);
    const emulator::PresetData stored = StoredPreset(3, drums);
    // A preset playing no keymap instrument (the drum kits are the only ones) and no beat riff.
    const int plain = FindPreset(3, kRomPresets, [this](const emulator::PresetData& preset) {
        for (int layer = 0; layer < 4; ++layer) {
            const int instrument = preset.Get(emulator::ParameterNumber::kLayerInstrument, layer);
            if (instrument >= 1 && instrument <= emulator::kDrumKits) {
                return false;
            }
        }
        return !RiffName(preset).starts_with("BTS-");
    });
    ASSERT_GE(plain, 0);

    PresetKeymaps keymaps;
    // Beat maps are not saved in this run, so only keymap instruments decide which presets are
    // kept: the drum preset is kept and the plain one is not.
    ASSERT_TRUE(Collect(keymaps, false));
    EXPECT_FALSE(keymaps.contains(PresetKeymapKey(3, plain)));
    ASSERT_TRUE(keymaps.contains(PresetKeymapKey(3, drums)));

    std::vector<KeyRange> kitRanges;
    // Builds the expected names from the kit's keymap in the resource documents. A default
    // KeyMapData has no transposition and a full layer range, so kitNames is what the kit alone
    // names.
    ASSERT_TRUE(resources->GetKeymap(3, stored.Get(emulator::ParameterNumber::kLayerInstrument, 0),
                                     kitRanges));
    KeyMapData kit;
    kit.keys.insert(kitRanges.begin(), kitRanges.end());
    KeyNames kitNames;
    kit.GetKeyNames(kitNames);
    const KeyNames texts = KeyTexts(keymaps, 3, drums);
    // Over keys 35 to 81, each played key shows exactly what the kit names at that key.
    for (int key = 35; key <= 81; ++key) {
        EXPECT_EQ(texts[static_cast<std::size_t>(key)], kitNames[static_cast<std::size_t>(key)])
            << key;
    }
    // The second layer plays the kit an octave up from the keys below it; above the kit's
    // range nothing is named.
    EXPECT_EQ(texts[24], kitNames[36]);
    EXPECT_EQ(texts[90], "");
    EXPECT_EQ(texts[10], "");
}

TEST_F(KeymapCollectionTest, BeatRiffPresetsNameTheTriggerKeysWhateverTheCaseOfTheRiffName) {
    const int beats = FindPreset(3, kRomPresets, [this](const emulator::PresetData& preset) {
        return RiffName(preset).starts_with("BTS-");
    });
    ASSERT_GE(beats, 0);
    // The groove preset has a named riff without the "BTS-" prefix, a layer 0 instrument numbered
    // above the drum kits, and no instrument on layer 1.
    const int groove = FindPreset(3, kRomPresets, [this](const emulator::PresetData& preset) {
        const std::string name = RiffName(preset);
        return !name.empty() && !name.starts_with("BTS-") &&
               preset.Get(emulator::ParameterNumber::kLayerInstrument, 0) > emulator::kDrumKits &&
               preset.Get(emulator::ParameterNumber::kLayerInstrument, 1) == 0;
    });
    ASSERT_GE(groove, 0);

    PresetKeymaps keymaps;
    ASSERT_TRUE(Collect(keymaps));
    const KeyNames texts = KeyTexts(keymaps, 3, beats);
    // Each part's trigger key (36 and up on this module, no offset) plays that part.
    for (int part = 0; part < 24; ++part) {
        EXPECT_EQ(texts[static_cast<std::size_t>(36 + part)],
                  cached->FormatValue(kFormatBeatTrigger, part));
    }
    // Neither a kit instrument nor a beat riff, so the groove preset gets no keymap.
    EXPECT_FALSE(keymaps.contains(PresetKeymapKey(3, groove)));

    // A riff named in lower case is a beat riff too; its name comes from the ROM's names, so
    // the cache answers.
    const emulator::PresetData stored = StoredPreset(3, groove);
    // Renames the groove's riff in the cached ROM names. The prefix is matched without case, so
    // this preset now counts as a beat preset, and the name comes from the cache with no dump
    // request.
    cached->SimmMapping()
        .at(stored.Get(emulator::ParameterNumber::kPresetRiffRomId))
        ->Names(kObjectRiff)
        ->SetName(stored.Get(emulator::ParameterNumber::kPresetRiff), "bts-groove 1");
    port->Traffic().Clear();
    PresetKeymaps renamed;
    ASSERT_TRUE(Collect(renamed));
    EXPECT_EQ(DumpRequests(), 0u);
    EXPECT_EQ(KeyTexts(renamed, 3, groove)[36], cached->FormatValue(kFormatBeatTrigger, 0));
}

TEST_F(KeymapCollectionTest, UserPresetsNamedLikeARomPresetArePassedOverOnlyWhenAsked) {
    const std::string romName = cached->LookupObjectName(kObjectPreset, 3, 0);
    // Only user preset 2 gets the name of ROM 3's preset 0. The other seven share "Mine", which is
    // no ROM preset's name.
    for (int preset = 0; preset < 8; ++preset) {
        cached->SetUserObjectName(kObjectPreset, preset, preset == 2 ? romName : "Mine");
    }
    PresetKeymaps keymaps;
    // With onlyUnique set, the user preset that repeats a ROM preset's name is passed over, giving
    // 57. With it cleared, all 58 are counted. The same output map is reused across both runs.
    ASSERT_TRUE(Collect(keymaps, true, true));
    EXPECT_EQ(cached->KeymapCollection().LastCollection().presets, kAllPresets - 1);
    ASSERT_TRUE(Collect(keymaps, true, false));
    EXPECT_EQ(cached->KeymapCollection().LastCollection().presets, kAllPresets);
}

TEST_F(KeymapCollectionTest, DamagedCacheIsSetAsideAndBuiltAgainAndAnIncompleteLayerIsReadAgain) {
    // A cache cut off inside a PRESET element, so it cannot be parsed.
    const std::string damaged = "<Proteus><SIMM ID='3'><PRESET";
    WriteFile(KeymapCacheFile(), damaged);
    CapturedLog log;
    PresetKeymaps keymaps;
    ASSERT_TRUE(Collect(keymaps));
    // The unreadable file is moved aside unchanged under the .damaged name. Both the load failure
    // and the new file name are logged once. Every preset is then read again, and a new cache with
    // three SIMMs is written.
    EXPECT_EQ(ReadFile(DataFolder() / "KeymapCache.xml.damaged"), damaged);
    EXPECT_EQ(log.Count("Failed to load LAYER_CACHE document"), 1u);
    EXPECT_EQ(log.Count("KeymapCache.xml.damaged"), 1u);
    EXPECT_EQ(SectionRequests(), static_cast<std::size_t>(kAllPresets * 5));
    EXPECT_EQ(Children(LoadDocument(KeymapCacheFile()).GetDocumentElement()).size(), 3u);

    // A layer that lost one of its values is the only one read again.
    std::string text = ReadFile(KeymapCacheFile());
    // The leading space means this cannot match NO_XPOSE, where an underscore comes before XPOSE.
    const std::size_t at = text.find(" XPOSE=");
    ASSERT_NE(at, std::string::npos);
    // Erases from that space through the closing quote of the value. The inner find gives the
    // opening quote, and the outer find starting one past it gives the closing one.
    text.erase(at, text.find('"', text.find('"', at) + 1) + 1 - at);
    WriteFile(KeymapCacheFile(), text);
    port->Traffic().Clear();
    ASSERT_TRUE(Collect(keymaps));
    // Only the layer with the missing attribute is requested again, one section, while the rest
    // comes from the cache.
    EXPECT_EQ(SectionRequests(), 1u);
}

TEST_F(KeymapCollectionTest, FailedTriggerKeyReadPutsTheBeatPartSelectionBackAndWritesNoCache) {
    Parameter& select = cached->FindParameter(BEAT_LAYER_SELECT);
    select.value = 7;
    // Moves the beat part selection to 7 before the collection, so the test can check that it is
    // put back afterwards.
    ASSERT_TRUE(cached->ParameterEdit(select));
    // The offset is the first read, then one trigger key a part: the sixth part's key read
    // fails, and the offset's when the beat keymap is asked for once more.
    const auto readOf = [](std::int32_t number) {
        // A read request payload is a 1 followed by the two bytes EncodeValue14 gives for the
        // parameter number.
        const auto encoded = EncodeValue14(number);
        return SysExBytes{1, encoded[0], encoded[1]};
    };
    port->WithFaults([&readOf](emulator::FaultPlan& faults) {
        faults.FailRequests(
            {ProteusCommand::kParameterRequestMessage, 1, 5, 1, readOf(BEAT_TRIGGER_KEY)});
        faults.FailRequests(
            {ProteusCommand::kParameterRequestMessage, 1, 1, 1, readOf(BEATS_TRIGGER_OFFSET)});
    });
    port->Traffic().Clear();
    PresetKeymaps keymaps;
    // The failed read makes the whole collection fail. After SettleCaching, both the module
    // object's parameter and the virtual module's selected layer are 7 again, no dump or section
    // request was sent, and no cache file was written.
    EXPECT_FALSE(Collect(keymaps));
    SettleCaching();
    EXPECT_EQ(select.value, 7);
    EXPECT_EQ(DumpRequests(), 0u);
    EXPECT_EQ(
        port->WithModule(
            0, [](emulator::VirtualModule& module) { return module.Model().Selected().layer; }),
        7);
    EXPECT_EQ(SectionRequests(), 0u);
    EXPECT_FALSE(std::filesystem::exists(KeymapCacheFile()));
}

}  // namespace
}  // namespace tonarch
