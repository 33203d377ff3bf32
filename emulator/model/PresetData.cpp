/*
 * Maps each preset parameter number to a slot in one of two flat vectors and keeps a preset's
 * values there. Layouts lists the numbers of each dump section and, on first use, gives every
 * preset-wide number a slot in common_ and every per-layer number a slot in each of the four layer
 * vectors. Get and Set look a number up in those maps and read or write its slot. A new PresetData
 * starts from defaults taken from the parameter table, and the name lives in sixteen character
 * parameters.
 */
#include "emulator/model/PresetData.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tonarch::emulator {
namespace {

// Both ends are included, so Range(1537, 1539) gives three numbers.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

struct Layouts {
    std::vector<int> name = Range(899, 914);
    std::vector<int> general = Range(915, 970);
    std::vector<int> arp = Range(1025, 1043);
    std::vector<int> effects = Range(1153, 1168);
    std::vector<int> links = Range(1281, 1300);
    std::vector<int> layerGeneral = Range(1409, 1439);
    std::vector<int> layerFilter = Range(1537, 1539);
    std::vector<int> layerLfo = Range(1665, 1674);
    std::vector<int> layerEnvelope = Range(1793, 1834);
    std::vector<int> layerCords = Range(1921, 1992);
    // Where each number lives in PresetData's two vectors.
    std::map<int, std::size_t> commonIndex;
    std::map<int, std::size_t> layerIndex;

    // Slots follow section order, each number taking the map's size at insertion. The 16 name
    // numbers take 0-15, so 915 gets 16, and there are 127 preset-wide slots. On the layer side
    // 1409-1439 take 0-30, so 1537 gets 31, for 158 in all.
    Layouts() {
        for (const auto* section : {&name, &general, &arp, &effects, &links}) {
            for (const int number : *section) {
                commonIndex.emplace(number, commonIndex.size());
            }
        }
        for (const auto* section :
             {&layerGeneral, &layerFilter, &layerLfo, &layerEnvelope, &layerCords}) {
            for (const int number : *section) {
                layerIndex.emplace(number, layerIndex.size());
            }
        }
    }
};

// Built on the first call and shared by every preset and every PresetSection span, so the spans
// stay valid for the program's life.
const Layouts& GetLayouts() {
    static const Layouts layouts;
    return layouts;
}

// Lies inside the envelope section, so it keeps a slot, but Set ignores it and IsLayerParameter
// denies it, so it keeps its constructor value.
constexpr int kPlaceHolder = 1832;

int DefaultOf(int number) {
    const ParameterSpec* spec = FindParameterSpec(number);
    return spec == nullptr ? 0 : spec->defaultValue;
}

}  // namespace

std::span<const int> PresetSection::Name() {
    return GetLayouts().name;
}
std::span<const int> PresetSection::General() {
    return GetLayouts().general;
}
std::span<const int> PresetSection::Arp() {
    return GetLayouts().arp;
}
std::span<const int> PresetSection::Effects() {
    return GetLayouts().effects;
}
std::span<const int> PresetSection::Links() {
    return GetLayouts().links;
}
std::span<const int> PresetSection::LayerGeneral() {
    return GetLayouts().layerGeneral;
}
std::span<const int> PresetSection::LayerFilter() {
    return GetLayouts().layerFilter;
}
std::span<const int> PresetSection::LayerLfo() {
    return GetLayouts().layerLfo;
}
std::span<const int> PresetSection::LayerEnvelope() {
    return GetLayouts().layerEnvelope;
}
std::span<const int> PresetSection::LayerCords() {
    return GetLayouts().layerCords;
}

PresetData::PresetData() {
    // Every preset starts as a copy of one built once from the table's defaults.
    static const auto defaults = [] {
        const Layouts& layouts = GetLayouts();
        std::pair<std::vector<int>, std::vector<int>> values;
        values.first.resize(layouts.commonIndex.size());
        for (const auto& [number, index] : layouts.commonIndex) {
            values.first[index] = DefaultOf(number);
        }
        values.second.resize(layouts.layerIndex.size());
        for (const auto& [number, index] : layouts.layerIndex) {
            values.second[index] = DefaultOf(number);
        }
        return values;
    }();
    common_ = defaults.first;
    for (auto& layer : layers_) {
        layer = defaults.second;
    }
}

bool PresetData::IsPresetParameter(int number) {
    return GetLayouts().commonIndex.contains(number);
}

bool PresetData::IsLayerParameter(int number) {
    return number != kPlaceHolder && GetLayouts().layerIndex.contains(number);
}

// Preset-wide numbers ignore layer. A layer number with a layer outside 0-3, or a number in
// neither map, reads 0.
int PresetData::Get(int number, int layer) const {
    const Layouts& layouts = GetLayouts();
    if (const auto found = layouts.commonIndex.find(number); found != layouts.commonIndex.end()) {
        return common_[found->second];
    }
    const auto found = layouts.layerIndex.find(number);
    if (found == layouts.layerIndex.end() || layer < 0 || layer >= kLayers) {
        return 0;
    }
    return layers_[static_cast<std::size_t>(layer)][found->second];
}

// Values are stored unclamped. Writes to unknown numbers, to 1832 or to a layer outside 0-3 are
// dropped, and preset-wide numbers ignore layer.
void PresetData::Set(int number, int layer, int value) {
    const Layouts& layouts = GetLayouts();
    if (const auto found = layouts.commonIndex.find(number); found != layouts.commonIndex.end()) {
        common_[found->second] = value;
        return;
    }
    const auto found = layouts.layerIndex.find(number);
    if (found == layouts.layerIndex.end() || number == kPlaceHolder || layer < 0 ||
        layer >= kLayers) {
        return;
    }
    layers_[static_cast<std::size_t>(layer)][found->second] = value;
}

std::string PresetData::Name() const {
    std::string name;
    for (const int number : PresetSection::Name()) {
        // Only the low seven bits of each stored value become the character.
        name.push_back(static_cast<char>(Get(number) & 0x7F));
    }
    return name;
}

void PresetData::SetName(std::string_view name) {
    const auto numbers = PresetSection::Name();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Short names are padded with spaces and long ones are cut at sixteen characters. Any byte
        // outside 0x20-0x7E becomes '?', so "Pad" is stored as P, a, d and thirteen spaces.
        const char c = i < name.size() ? name[i] : ' ';
        const int code =
            static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E
                ? '?'
                : static_cast<unsigned char>(c);
        Set(numbers[i], 0, code);
    }
}

}  // namespace tonarch::emulator
