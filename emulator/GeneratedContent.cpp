#include "emulator/GeneratedContent.h"

#include <algorithm>

#include "emulator/NameGenerator.h"

namespace tonarch::emulator {

PresetData GeneratedPreset(const ModuleProfile& profile, int romId, int number) {
    PresetData preset;
    preset.SetName(GeneratedName(ObjectKind::kPreset, romId, number));
    const std::uint32_t seed =
        MixSeed(1, static_cast<std::uint32_t>(romId), static_cast<std::uint32_t>(number));
    // The sound of a user preset comes from the first ROM, as after a factory reset.
    const RomSpec* rom = romId == 0 ? (profile.roms.empty() ? nullptr : &profile.roms.front())
                                    : profile.FindRom(romId);
    if (rom != nullptr && rom->instruments > 0) {
        preset.Set(ParameterNumber::kLayerInstrument, 0,
                   1 + static_cast<int>(seed % static_cast<std::uint32_t>(rom->instruments)));
        preset.Set(ParameterNumber::kLayerInstrumentRomId, 0, rom->id);
    }
    preset.Set(1538, 0, 64 + static_cast<int>((seed >> 4) % 192));  // filter frequency
    preset.Set(1539, 0, static_cast<int>((seed >> 12) % 64));       // resonance
    preset.Set(1410, 0, -static_cast<int>((seed >> 20) % 12));      // layer volume
    preset.Set(1153, 0, 1 + static_cast<int>((seed >> 24) % 44));   // effect A algorithm
    if (profile.arps) {
        preset.Set(1027, 0, static_cast<int>((seed >> 6) % 100));  // arp pattern
    }
    return preset;
}

BankMap DefaultBankMap() {
    BankMap map;
    for (std::size_t i = 0; i < kBankMapEntries; ++i) {
        map.first[i] = static_cast<int>(i);
    }
    return map;
}

}  // namespace tonarch::emulator
