// Collecting what each key of every preset plays: the beat and diatonic maps, each layer's map
// from its instrument's keymap, and their merge.
#include <array>
#include <utility>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/display/DisplayFormats.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/StackedProgress.h"
#include "music/KeyNames.h"
#include "resources/GlobalResources.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// kBeatMapBit is the mask bit for the beat map and sits above the layer bits 1 << 0 to 1 << 3 (1
// to 8) that four layers use.
constexpr int kLogProgress = 4;
constexpr int kBeatParts = 24;
constexpr int kBeatMapBit = 16;
// A riff whose name starts so plays beat parts.
constexpr std::string_view kBeatRiffPrefix = "BTS-";

// Runs an action when the scope ends, however it ends.
template <typename Action>
class OnScopeExit {
public:
    // Armed from construction; Disarm lets a caller make the last call itself, so the action
    // neither runs twice nor hides that call's result.
    explicit OnScopeExit(Action action) : action_(std::move(action)) {}
    ~OnScopeExit() {
        if (armed_) {
            action_();
        }
    }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;
    void Disarm() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

// The size test comes first so substr never reaches past the end: "bts-kit" matches "BTS-", "BTS"
// does not.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// Only kind and keys are set; transpose, keyLow and keyHigh keep the values the map had. Each key
// from kLowestKey to kHighestKey gets a range of its own with low equal to high, so the ranges
// never overlap. Always true.
bool Keymaps::CreateDiatonicKeymap(KeyMapData& map) {
    map.kind = KeyMapData::kPlain;
    map.keys.clear();
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        map.AddKey(key, key, NoteName(key, true));
    }
    return true;
}

bool Keymaps::CreateBeatKeymap(KeyMapData& map) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    if (!link_.IsUsable()) {
        return false;
    }
    // The offset is requested before the map is touched, so a failing link leaves the map as it
    // was.
    Parameter& offset = data_.FindParameter(BEATS_TRIGGER_OFFSET);
    if (!link_.ParameterRequest(offset)) {
        return false;
    }
    map.kind = KeyMapData::kBeats;
    map.transpose = offset.value;
    map.keyLow = kLowestKey;
    map.keyHigh = kHighestKey;

    Parameter& select = data_.FindParameter(BEAT_LAYER_SELECT);
    const std::int32_t remembered = select.value;
    // Confirmed before the part's key is read: a lost selection would give the part before's.
    const auto selectBeatPart = [this, &select](std::int32_t part) {
        // Both the old and the new part are put into the shared parameter record before the module
        // is asked to confirm.
        select.previousValue = select.value;
        select.value = part;
        return link_.SelectConfirmed(select);
    };
    // The module is never left on another beat part than the one the editors show, also when a
    // request fails half way.
    OnScopeExit putBack([&] { selectBeatPart(remembered); });
    // Parts sharing one trigger key each keep a range, because the multiset keeps equal low keys.
    for (int part = 0; part < kBeatParts; ++part) {
        if (!selectBeatPart(part)) {
            return false;
        }
        // A copy: the kept record goes on showing the selected part's key.
        Parameter key = data_.FindParameter(BEAT_TRIGGER_KEY);
        if (!link_.ParameterRequest(key)) {
            return false;
        }
        map.AddKey(key.value, key.value, data_.FormatValue(kFormatBeatTrigger, part));
    }
    // The last put-back is called directly so that its failure becomes the result; the guard would
    // discard it.
    putBack.Disarm();
    return selectBeatPart(remembered);
}

// Without saveBeats, shared.beats stays a default map, and PresetKeymap never reads it because it
// checks the same flag.
bool Keymaps::PrepareSharedMaps(bool saveBeats, SharedMaps& shared) {
    shared.saveBeats = saveBeats;
    if (saveBeats && !CreateBeatKeymap(shared.beats)) {
        return false;
    }
    return CreateDiatonicKeymap(shared.diatonic);
}

// A layer taken from the cache leaves fromModule alone. fromModule is only ever set, never
// cleared, so one module read marks the whole preset. With reread_ the cache is not read but is
// still updated.
bool Keymaps::ReadLayer(std::int32_t romId, std::int32_t preset, int layer, LayerData& data,
                        bool& fromModule) {
    if (!reread_ && cache_.Exists() && GetLayerCacheData(cache_, romId, preset, layer, data)) {
        return true;
    }
    if (!dumps_.DownloadLayerData(romId, preset, layer, data)) {
        return false;
    }
    ++statistics_.layersRead;
    fromModule = true;
    // Failing to store the layer is not an error: the data already came from the module.
    if (cache_.Exists() && SetLayerCacheData(cache_, romId, preset, layer, data)) {
        cacheChanged_ = true;
    }
    return true;
}

bool Keymaps::ReadRiff(std::int32_t romId, std::int32_t preset, RiffData& riff, bool& fromModule) {
    if (!reread_ && cache_.Exists() && GetRiffCacheData(cache_, romId, preset, riff)) {
        return true;
    }
    if (!dumps_.DownloadRiffData(romId, preset, riff)) {
        return false;
    }
    ++statistics_.riffsRead;
    fromModule = true;
    if (cache_.Exists() && SetRiffCacheData(cache_, romId, preset, riff)) {
        cacheChanged_ = true;
    }
    return true;
}

bool Keymaps::PresetKeymap(const SharedMaps& shared, std::int32_t romId, std::int32_t preset,
                           KeyMapData& merged, bool& hasKeymap) {
    // The four layers, then the beat parts.
    std::array<KeyMapData, kLayersPerPreset + 1> maps;
    // Bit n is set for layer n when its instrument has a keymap, and kBeatMapBit for a beat riff.
    // Layers that fall back to the diatonic map set no bit, so a preset whose maps are all plain
    // gets no keymap.
    int mask = 0;
    bool fromModule = false;
    GlobalResources* resources = data_.NamesDocument();
    for (int layer = 0; layer < kLayersPerPreset; ++layer) {
        LayerData data;
        if (!ReadLayer(romId, preset, layer, data, fromModule)) {
            return false;
        }
        // A layer with instrument 0 or a nonzero nonTranspose keeps a default empty map, which
        // adds no names when merged.
        if (data.instrument == 0 || data.nonTranspose != 0) {
            continue;
        }
        KeyMapData& map = maps[static_cast<std::size_t>(layer)];
        std::vector<KeyRange> ranges;
        // A missing names document or an instrument without a keymap falls back to a copy of the
        // shared diatonic map; kind is set again after the copy.
        if (resources != nullptr && resources->GetKeymap(data.romId, data.instrument, ranges)) {
            map.keys.insert(ranges.begin(), ranges.end());
            map.kind = KeyMapData::kInstrument;
            mask |= 1 << layer;
        } else {
            map = shared.diatonic;
            map.kind = KeyMapData::kPlain;
        }
        map.transpose = data.transpose;
        map.keyLow = data.keyLow;
        map.keyHigh = data.keyHigh;
    }
    if (shared.saveBeats) {
        RiffData riff;
        if (!ReadRiff(romId, preset, riff, fromModule)) {
            return false;
        }
        // Compared without regard to case, so a riff named "bts-Groove" counts as a beat riff.
        if (StartsWithIgnoringCase(riff.name, kBeatRiffPrefix)) {
            maps[kLayersPerPreset] = shared.beats;
            mask |= kBeatMapBit;
        }
    }
    ++statistics_.presets;
    statistics_.presetsFromModule += fromModule ? 1 : 0;
    hasKeymap = mask != 0;
    if (hasKeymap) {
        // All five maps are passed, the empty ones too.
        merged.Merge(maps);
    }
    return true;
}

bool Keymaps::CollectKeymapData(bool saveBeats, bool onlyUniqueUserPresets,
                                const std::set<std::string>& names, PresetKeymaps& out) {
    TONARCH_LOG_CALL(kLogCalls, "(%s, %s)", saveBeats ? "Saving Beats" : "Not Saving Beats",
                     onlyUniqueUserPresets ? "Only Unique User Presets" : "All User Presets");
    if (!link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(kLogProgress, "Collecting keymap data");
    statistics_ = Statistics();
    // The result is not checked: without a cache every layer and riff is read from the module.
    OpenKeymapCache();
    // What was read is kept, also when a later read fails.
    OnScopeExit save([this] { SaveCacheIfChanged(); });
    const SimmTable& table = data_.Simms();
    // Every preset takes exactly one progress.Step, whether it is skipped or read, so the bar
    // reaches total when the collection completes.
    int total = 0;
    for (std::size_t i = 0; i < table.count; ++i) {
        total += table.rows[i].presets;
    }
    StackedProgress progress(link_, true, 0, total, "%s", StringText(kTextCollectingKeymaps));
    SharedMaps shared;
    if (!link_.OnceMoreAfterAStall("Reading the beat keymap", [&] {
            // Reset at the start of each run of the lambda, so a run after a stall never adds beat
            // keys to a map half filled by the failed run.
            shared = SharedMaps();
            return PrepareSharedMaps(saveBeats, shared);
        })) {
        return false;
    }
    for (std::size_t i = 0; i < table.count; ++i) {
        const SimmEntry& row = table.rows[i];
        for (std::int32_t preset = 0; preset < row.presets; ++preset) {
            // Only user bank presets are ever passed over here; every ROM preset is read.
            if (onlyUniqueUserPresets && row.id == kUserBank &&
                names.contains(data_.LookupObjectName(kObjectPreset, row.id, preset))) {
                progress.Step();
                continue;
            }
            KeyMapData merged;
            bool hasKeymap = false;
            if (!link_.OnceMoreAfterAStall("Reading a preset's layers", [&] {
                    // Cleared for the same reason, so a rerun after a stall starts from an empty
                    // map.
                    merged = KeyMapData();
                    return PresetKeymap(shared, row.id, preset, merged, hasKeymap);
                })) {
                return false;
            }
            const std::int64_t key = PresetKeymapKey(row.id, preset);
            // out is not cleared, so a key it already holds keeps its earlier entry and is not
            // counted again.
            if (hasKeymap && !out.contains(key)) {
                TPtr<_PresetData> data(new _PresetData(row.id, preset));
                data->Keymap() = std::move(merged);
                out.emplace(key, std::move(data));
                ++statistics_.keymaps;
            }
            progress.Step();
        }
    }
    return true;
}

// One preset read as the collection reads it, but the shared maps are made without the retry after
// a stall, and the beat map is read from the module on every call with saveBeats.
bool Keymaps::CollectPresetKeymap(std::int32_t romId, std::int32_t preset, bool saveBeats,
                                  KeyMapData& merged, bool& hasKeymap) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %s)", romId, preset,
                     saveBeats ? "Saving Beats" : "Not Saving Beats");
    if (!link_.IsUsable()) {
        return false;
    }
    statistics_ = Statistics();
    OpenKeymapCache();
    OnScopeExit save([this] { SaveCacheIfChanged(); });
    SharedMaps shared;
    if (!PrepareSharedMaps(saveBeats, shared)) {
        return false;
    }
    hasKeymap = false;
    if (!PresetKeymap(shared, romId, preset, merged, hasKeymap)) {
        return false;
    }
    statistics_.keymaps = hasKeymap ? 1 : 0;
    return true;
}

}  // namespace tonarch
