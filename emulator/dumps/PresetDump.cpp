/*
 * Turns a preset into module dump bytes and back, both as one whole dump and as single-section
 * dumps. A whole dump is laid out by a PresetDumpCounts: the name bytes, then the four preset-wide
 * sections, then each layer's five sections. The counts decide how many values each section
 * carries, and the shared parameter lists from PresetSection decide what each value means.
 * Single-section dumps get their parameter order from SectionNumbers, which BuildSectionDump and
 * ApplySectionDump both call, so the two stay in step. PeekSectionDump reads only the header, so a
 * caller can see the target preset and layer before anything is written.
 */
#include "emulator/dumps/PresetDump.h"

#include <algorithm>

#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExValue.h"
#include "protocol/SysExWriter.h"

namespace tonarch::emulator {
namespace {

// Byte offsets handed to the fields reader. The preset number takes two bytes from kPreset, and a
// layer section's layer comes next at kPreset + 2.
constexpr std::size_t kSubCode = 6;
constexpr std::size_t kPreset = 7;

// Preset-wide sections and layer sections of a whole dump, in dump order, with the count that
// announces each.
std::array<std::span<const int>, 4> PresetSections() {
    return {PresetSection::General(), PresetSection::Arp(), PresetSection::Effects(),
            PresetSection::Links()};
}
// These fill counts[5] to counts[9] in this order, after counts[4], which is the number of layers.
std::array<std::span<const int>, 5> LayerSections() {
    return {PresetSection::LayerGeneral(), PresetSection::LayerFilter(), PresetSection::LayerLfo(),
            PresetSection::LayerEnvelope(), PresetSection::LayerCords()};
}

// Every section value takes two bytes through EncodeValue14. A section of n values therefore fills
// 2 * n bytes.
void AppendValue(SysExBytes& out, int value) {
    const auto bytes = EncodeValue14(value);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Reads count values into numbers (as far as the list goes) from data at pos.
bool ReadValues(std::span<const std::uint8_t> data, std::size_t& pos, int count,
                std::span<const int> numbers, PresetData& preset, int layer) {
    // The loop always runs count times and consumes two bytes per value. Values past the end of
    // numbers are read but not stored. This lets a dump announce more values than this module
    // knows and still keep pos aligned.
    for (int i = 0; i < count; ++i) {
        // Stops as soon as a whole value is missing. Values read before that point stay written
        // into preset.
        if (pos + 2 > data.size()) {
            return false;
        }
        if (static_cast<std::size_t>(i) < numbers.size()) {
            preset.Set(numbers[static_cast<std::size_t>(i)], layer,
                       DecodeValue14(data[pos], data[pos + 1]));
        }
        pos += 2;
    }
    return true;
}

bool IsLayerSection(int subCode) {
    return subCode >= PresetDumpSubCode::kFirstLayerSection;
}

}  // namespace

// For example, a module without 16 controllers announces kExtraControllers fewer general values,
// and a module without arps announces 0 arp values. Every other count is the full size of its
// list.
PresetDumpCounts CountsFor(const ModuleProfile& profile) {
    const int general = static_cast<int>(PresetSection::General().size()) -
                        (profile.controllers == 16 ? 0 : static_cast<int>(kExtraControllers));
    const int arp = profile.arps ? static_cast<int>(PresetSection::Arp().size()) : 0;
    PresetDumpCounts counts{general, arp, static_cast<int>(PresetSection::Effects().size()),
                            static_cast<int>(PresetSection::Links().size()), kLayers};
    // Slots 0 to 3 hold the preset-wide counts and slot 4 holds kLayers. The layer section sizes
    // begin at slot 5.
    std::size_t i = 5;
    for (const auto section : LayerSections()) {
        counts[i++] = static_cast<int>(section.size());
    }
    return counts;
}

SysExBytes PresetDumpData(const PresetData& preset, const PresetDumpCounts& counts) {
    SysExBytes data;
    // Each name character goes out as a single byte masked to 7 bits, not as a 14-bit value.
    for (const int number : PresetSection::Name()) {
        data.push_back(static_cast<std::uint8_t>(preset.Get(number) & 0x7F));
    }
    const auto sections = PresetSections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        // When a count is larger than the list, the extra slots are sent as 0. When it is smaller,
        // only the first entries are sent.
        for (int i = 0; i < counts[s]; ++i) {
            const auto at = static_cast<std::size_t>(i);
            AppendValue(data, at < sections[s].size() ? preset.Get(sections[s][at]) : 0);
        }
    }
    const auto layers = LayerSections();
    // All counts[4] layers are written with the same five-section layout. PresetData::Get decides
    // what a layer past its own range returns.
    for (int layer = 0; layer < counts[4]; ++layer) {
        for (std::size_t s = 0; s < layers.size(); ++s) {
            for (int i = 0; i < counts[5 + s]; ++i) {
                const auto at = static_cast<std::size_t>(i);
                AppendValue(data, at < layers[s].size() ? preset.Get(layers[s][at], layer) : 0);
            }
        }
    }
    return data;
}

bool ApplyPresetDumpData(PresetData& preset, const PresetDumpCounts& counts,
                         std::span<const std::uint8_t> data) {
    const auto names = PresetSection::Name();
    if (data.size() < names.size()) {
        return false;
    }
    // Name characters are always stored on layer 0.
    for (std::size_t i = 0; i < names.size(); ++i) {
        preset.Set(names[i], 0, data[i] & 0x7F);
    }
    std::size_t pos = names.size();
    const auto sections = PresetSections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (!ReadValues(data, pos, counts[s], sections[s], preset, 0)) {
            return false;
        }
    }
    const auto layers = LayerSections();
    // counts[4] comes from the received header and can be larger than kLayers. Those extra layers
    // get an empty number list, so their bytes are consumed and nothing is stored.
    for (int layer = 0; layer < counts[4]; ++layer) {
        for (std::size_t s = 0; s < layers.size(); ++s) {
            // Layers past the fourth are read past but not kept.
            if (!ReadValues(data, pos, counts[5 + s],
                            layer < kLayers ? layers[s] : std::span<const int>(), preset, layer)) {
                return false;
            }
        }
    }
    return true;
}

// Each list is cut to the length that CountsFor gives. That is how the general section loses its
// extra controllers on a module with fewer than 16.
std::optional<std::vector<int>> SectionNumbers(int subCode, const ModuleProfile& profile) {
    const PresetDumpCounts counts = CountsFor(profile);
    auto take = [](std::span<const int> numbers, int count) {
        return std::vector<int>(numbers.begin(), numbers.begin() + count);
    };
    std::vector<int> general = take(PresetSection::General(), counts[0]);
    switch (subCode) {
        case 0x10: {
            // The preset-wide part, led by the name, the first eight controllers, the riff and
            // its ROM id, then the other general values and the other sections.
            std::vector<int> numbers(PresetSection::Name().begin(), PresetSection::Name().end());
            // This assumes the general list keeps at least eight entries after trimming. The find
            // below then skips those eight, so no number appears twice.
            numbers.insert(numbers.end(), general.begin(), general.begin() + 8);
            numbers.push_back(928);
            numbers.push_back(929);
            for (const int number : general) {
                if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
                    numbers.push_back(number);
                }
            }
            for (const auto& section :
                 {take(PresetSection::Arp(), counts[1]), take(PresetSection::Effects(), counts[2]),
                  take(PresetSection::Links(), counts[3])}) {
                numbers.insert(numbers.end(), section.begin(), section.end());
            }
            return numbers;
        }
        case 0x11:
            return general;
        case 0x12:
            // Only the standalone arp sub-code is refused. The 0x10 preset-wide dump still
            // includes an arp section, which is empty when counts[1] is 0.
            if (!profile.arps) {
                return std::nullopt;
            }
            return take(PresetSection::Arp(), counts[1]);
        case 0x13:
            return take(PresetSection::Effects(), counts[2]);
        case 0x14:
            return take(PresetSection::Links(), counts[3]);
        case 0x20: {
            std::vector<int> numbers;
            for (const auto section : LayerSections()) {
                numbers.insert(numbers.end(), section.begin(), section.end());
            }
            return numbers;
        }
        case 0x21:
        case 0x22:
        case 0x23:
        case 0x24:
        case 0x25: {
            // The sub-code picks the layer section by position, for example 0x23 gives index 2,
            // the LFO section.
            const auto section = LayerSections()[static_cast<std::size_t>(subCode - 0x21)];
            return std::vector<int>(section.begin(), section.end());
        }
        default:
            return std::nullopt;
    }
}

std::optional<SysExBytes> BuildSectionDump(std::uint8_t deviceId, int subCode, int presetNumber,
                                           int layer, int romId, const PresetData& preset,
                                           const ModuleProfile& profile) {
    const auto numbers = SectionNumbers(subCode, profile);
    if (!numbers) {
        return std::nullopt;
    }
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kPresetDump);
    writer.Byte(subCode).Value14(presetNumber);
    // Only layer sub-codes carry a layer field. Everything after it therefore shifts by two bytes
    // for those messages.
    if (IsLayerSection(subCode)) {
        writer.Value14(layer);
    }
    writer.Value14(static_cast<int>(numbers->size()));
    // Values are read from a valid layer even when the requested layer is out of range. For
    // example, -1 reads layer 0 and kLayers reads the last layer.
    const int from = std::clamp(layer, 0, kLayers - 1);
    for (const int number : *numbers) {
        writer.Value14(preset.Get(number, from));
    }
    return writer.Value14(romId).Finish();
}

std::optional<ReceivedSection> PeekSectionDump(std::span<const std::uint8_t> message) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kPresetDump, kPreset + 3);
    if (!fields) {
        return std::nullopt;
    }
    ReceivedSection section;
    section.subCode = fields->Byte(kSubCode);
    section.preset = fields->Value14(kPreset);
    if (IsLayerSection(section.subCode)) {
        // Without this check, a layer section cut off before its layer field would be taken with
        // layer 0.
        if (!fields->Has(kPreset + 2, 2)) {
            return std::nullopt;
        }
        section.layer = fields->Value14(kPreset + 2);
    }
    return section;
}

std::optional<ReceivedSection> ApplySectionDump(std::span<const std::uint8_t> message,
                                                const ModuleProfile& profile, PresetData& preset) {
    const auto section = PeekSectionDump(message);
    if (!section) {
        return std::nullopt;
    }
    const auto numbers = SectionNumbers(section->subCode, profile);
    const auto fields = OpenModuleMessage(message, ProteusCommand::kPresetDump, kPreset + 3);
    if (!numbers || !fields) {
        return std::nullopt;
    }
    // For a layer section, the preset is at bytes 7 to 8, the layer at 9 to 10 and the count at
    // 11. Without a layer field, the count follows the preset at byte 9.
    const std::size_t countAt = IsLayerSection(section->subCode) ? kPreset + 4 : kPreset + 2;
    if (!fields->Has(countAt, 2)) {
        return std::nullopt;
    }
    const int count = fields->Value14(countAt);
    // The whole announced block of values must be present before any value is written. A truncated
    // section therefore changes nothing.
    if (count < 0 || !fields->Has(countAt + 2, 2 * static_cast<std::size_t>(count))) {
        return std::nullopt;
    }
    const int layer = section->layer;
    // Only as many values are stored as both the message and the known list have. Extra values are
    // ignored, and missing ones keep their current value.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) && i < numbers->size(); ++i) {
        const int value = fields->Value14(countAt + 2 + 2 * i);
        // A layer section with a negative layer is written to every layer. Any other layer is
        // clamped, so for a non-layer section the default layer 0 is used.
        if (!IsLayerSection(section->subCode) || layer >= 0) {
            preset.Set((*numbers)[i], std::clamp(layer, 0, kLayers - 1), value);
        } else {
            for (int l = 0; l < kLayers; ++l) {
                preset.Set((*numbers)[i], l, value);
            }
        }
    }
    return section;
}

}  // namespace tonarch::emulator
