// The module object's keymap operations, done by its keymap part.
#include "module/Proteus.h"

namespace tonarch {

// Passes its arguments to keymaps_ and returns the result unchanged. The rules for maps, caches
// and documents are those of the keymap part.
bool Proteus::CreateDiatonicKeymap(KeyMapData& map) {
    return keymaps_.CreateDiatonicKeymap(map);
}

bool Proteus::CreateBeatKeymap(KeyMapData& map) {
    return keymaps_.CreateBeatKeymap(map);
}

bool Proteus::OpenKeymapCache() {
    return keymaps_.OpenKeymapCache();
}

// create is passed through as given, so whether a missing preset element is made is decided by
// keymaps_.
bool Proteus::GetPresetData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                            XMLElement& element, bool create) {
    return keymaps_.GetPresetData(document, romId, preset, element, create);
}

bool Proteus::GetLayerCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                                int layer, LayerData& data) {
    return keymaps_.GetLayerCacheData(document, romId, preset, layer, data);
}

// Both the document and the data go to keymaps_ by reference, and the document is changed only
// there.
bool Proteus::SetLayerCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                                int layer, const LayerData& data) {
    return keymaps_.SetLayerCacheData(document, romId, preset, layer, data);
}

bool Proteus::GetRiffCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                               RiffData& riff) {
    return keymaps_.GetRiffCacheData(document, romId, preset, riff);
}

bool Proteus::SetRiffCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                               const RiffData& riff) {
    return keymaps_.SetRiffCacheData(document, romId, preset, riff);
}

// out is filled by keymaps_. The names set and both flags only steer which presets it collects.
bool Proteus::CollectKeymapData(bool saveBeats, bool onlyUniqueUserPresets,
                                const std::set<std::string>& names, PresetKeymaps& out) {
    return keymaps_.CollectKeymapData(saveBeats, onlyUniqueUserPresets, names, out);
}

}  // namespace tonarch
