/*
 * Collects the ROM ids a preset's values point to and gives them sorted, without repeats. A
 * layer's instrument ROM is kept only when that layer has a nonzero instrument.
 */
#include "library/sounds/RomNeeds.h"

#include <algorithm>
#include <map>
#include <utility>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

std::vector<std::int32_t> RomsNeeded(const PresetValues& preset) {
    // The values by number and layer, the last of a repeated pair winning.
    std::map<std::pair<std::int32_t, int>, std::int32_t> value;
    for (const DumpValue& entry : preset.values) {
        value[{entry.number, entry.layer}] = entry.value;
    }
    std::vector<std::int32_t> roms;
    auto need = [&roms](std::int32_t rom) {
        // 0, the user bank, and any negative id need no ROM.
        if (rom > 0) {
            roms.push_back(rom);
        }
    };
    for (const auto& [key, rom] : value) {
        const auto [number, layer] = key;
        if (number == LAYER_INST_ROM_ID) {
            const auto instrument = value.find({LAYER_INSTRUMENT, layer});
            // A layer whose instrument value is missing from the dump counts as having none.
            if (instrument != value.end() && instrument->second != 0) {
                need(rom);
            }
        } else if (number == PRESET_RIFF_ROM_ID || number == PRESET_ARP_PATTERN_ROM_ID ||
                   number == LINK_1_PRESET_ROM_ID || number == LINK_2_PRESET_ROM_ID) {
            need(rom);
        }
    }
    // So {3, 2, 3} becomes {2, 3}.
    std::sort(roms.begin(), roms.end());
    roms.erase(std::unique(roms.begin(), roms.end()), roms.end());
    return roms;
}

}  // namespace tonarch
