#include "emulator/GeneratedContent.h"

#include <algorithm>

#include "emulator/NameGenerator.h"

namespace tonarch::emulator {

namespace {

// The layer values a keymap is made from.
constexpr int kLayerKeyLow = 1413;
constexpr int kLayerKeyHigh = 1415;
constexpr int kLayerTranspose = 1429;
constexpr int kLayerNonTranspose = 1430;

// How a generated preset uses its four layers.
enum class Layering {
    kSingle,      // one instrument over the whole keyboard (most presets)
    kDrums,       // a drum kit over the drum keys, a second kit an octave lower, transposed
    kSplit,       // two instruments, the upper one transposed up an octave
    kDoubled,     // the same range twice, the second layer not following the keyboard
    kThreeLayer,  // a split with a pad over all keys, transposed down
};

Layering LayeringOf(std::uint32_t seed) {
    switch ((seed >> 28) % 8) {
        case 0:
            return Layering::kDrums;
        case 1:
            return Layering::kSplit;
        case 2:
            return Layering::kDoubled;
        case 3:
            return Layering::kThreeLayer;
        default:
            return Layering::kSingle;
    }
}

void SetLayer(PresetData& preset, int layer, const RomSpec& rom, int instrument, int keyLow,
              int keyHigh, int transpose, int nonTranspose) {
    preset.Set(ParameterNumber::kLayerInstrument, layer, instrument);
    preset.Set(ParameterNumber::kLayerInstrumentRomId, layer, rom.id);
    preset.Set(kLayerKeyLow, layer, keyLow);
    preset.Set(kLayerKeyHigh, layer, keyHigh);
    preset.Set(kLayerTranspose, layer, transpose);
    preset.Set(kLayerNonTranspose, layer, nonTranspose);
}

// An instrument of rom that is no drum kit, from seed.
int MelodicInstrument(const RomSpec& rom, std::uint32_t seed) {
    if (rom.instruments <= kDrumKits) {
        return 1 + static_cast<int>(seed % static_cast<std::uint32_t>(rom.instruments));
    }
    return kDrumKits + 1 +
           static_cast<int>(seed % static_cast<std::uint32_t>(rom.instruments - kDrumKits));
}

void SetLayers(PresetData& preset, const RomSpec& rom, std::uint32_t seed) {
    const std::uint32_t second = MixSeed(seed, 2);
    const std::uint32_t third = MixSeed(seed, 3);
    switch (LayeringOf(seed)) {
        case Layering::kSingle:
            SetLayer(preset, 0, rom, MelodicInstrument(rom, seed), 0, 127, 0, 0);
            return;
        case Layering::kDrums: {
            const int kit = 1 + static_cast<int>(seed % static_cast<std::uint32_t>(
                                                            std::min(rom.instruments, kDrumKits)));
            SetLayer(preset, 0, rom, kit, 35, 81, 0, 0);
            // The keys below play the same kit's drums an octave up.
            SetLayer(preset, 1, rom, kit, 23, 34, 12, 0);
            return;
        }
        case Layering::kSplit:
            SetLayer(preset, 0, rom, MelodicInstrument(rom, seed), 0, 59, 0, 0);
            SetLayer(preset, 1, rom, MelodicInstrument(rom, second), 60, 127, 12, 0);
            return;
        case Layering::kDoubled:
            SetLayer(preset, 0, rom, MelodicInstrument(rom, seed), 0, 127, 0, 0);
            SetLayer(preset, 1, rom, MelodicInstrument(rom, second), 0, 127, 0, 1);
            return;
        case Layering::kThreeLayer:
            SetLayer(preset, 0, rom, MelodicInstrument(rom, seed), 0, 47, -12, 0);
            SetLayer(preset, 1, rom, MelodicInstrument(rom, second), 48, 127, 0, 0);
            SetLayer(preset, 2, rom, MelodicInstrument(rom, third), 0, 127, -12, 0);
            return;
    }
}

// A riff of one of the module's ROMs for about one preset in three; none for the others (-1).
void SetRiff(PresetData& preset, const ModuleProfile& profile, std::uint32_t seed) {
    std::vector<const RomSpec*> withRiffs;
    for (const RomSpec& rom : profile.roms) {
        if (rom.riffs > 0) {
            withRiffs.push_back(&rom);
        }
    }
    if (withRiffs.empty() || (seed >> 3) % 3 != 0) {
        return;
    }
    const RomSpec& rom = *withRiffs[(seed >> 5) % withRiffs.size()];
    preset.Set(ParameterNumber::kPresetRiff, 0,
               static_cast<int>((seed >> 9) % static_cast<std::uint32_t>(rom.riffs)));
    preset.Set(ParameterNumber::kPresetRiffRomId, 0, rom.id);
}

}  // namespace

PresetData GeneratedPreset(const ModuleProfile& profile, int romId, int number) {
    PresetData preset;
    preset.SetName(GeneratedName(ObjectKind::kPreset, romId, number));
    const std::uint32_t seed =
        MixSeed(1, static_cast<std::uint32_t>(romId), static_cast<std::uint32_t>(number));
    // The sound of a user preset comes from the first ROM, as after a factory reset.
    const RomSpec* rom = romId == 0 ? (profile.roms.empty() ? nullptr : &profile.roms.front())
                                    : profile.FindRom(romId);
    if (rom != nullptr && rom->instruments > 0) {
        SetLayers(preset, *rom, seed);
    }
    SetRiff(preset, profile, seed);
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
