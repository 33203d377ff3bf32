#include "emulator/model/GeneratedContent.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <utility>

#include "emulator/model/NameGenerator.h"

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

// The first number of each envelope's block: its mode, then rate and level of attack 1, decay 1,
// release 1, attack 2, decay 2 and release 2.
constexpr int kVolumeEnvelope = 1793;
constexpr int kFilterEnvelope = 1806;
constexpr int kAuxEnvelope = 1819;
constexpr int kLayerSubmix = 1412;

struct EnvelopeShape {
    int mode = 1;
    // Rate and level of each stage, in the order the block holds them.
    std::array<std::pair<int, int>, 6> stages{};
};

int Between(std::uint32_t seed, int low, int high) {
    return low + static_cast<int>(seed % static_cast<std::uint32_t>(high - low + 1));
}

// A volume envelope a player would recognise: plucked and struck sounds start at once and fade,
// pads swell in and ring on after the key.
EnvelopeShape VolumeShape(std::uint32_t seed) {
    EnvelopeShape shape;
    shape.mode = (seed & 3) == 0 ? 0 : 1;
    const bool pad = (seed >> 2) % 3 == 0;
    const int attack = pad ? Between(seed >> 4, 50, 100) : Between(seed >> 4, 0, 15);
    const int sustain = pad ? Between(seed >> 10, 75, 100) : Between(seed >> 10, 35, 80);
    shape.stages = {{{attack, 100},
                     {Between(seed >> 14, 30, 80), sustain},
                     {pad ? Between(seed >> 18, 60, 110) : Between(seed >> 18, 30, 70), 0},
                     {Between(seed >> 22, 0, 10), 100},
                     {Between(seed >> 25, 40, 90), std::max(0, sustain - 10)},
                     {Between(seed >> 28, 0, 20), 0}}};
    return shape;
}

// A filter or auxiliary envelope: a sweep up (or, now and then, down) that settles part way and
// returns to rest on release.
EnvelopeShape SweepShape(std::uint32_t seed) {
    EnvelopeShape shape;
    shape.mode = (seed & 7) == 0 ? 2 : 1;
    const int sign = (seed >> 3) % 4 == 0 ? -1 : 1;
    const int peak = sign * Between(seed >> 5, 50, 100);
    const int settle = sign * Between(seed >> 11, 10, 45);
    shape.stages = {{{Between(seed >> 15, 5, 40), peak},
                     {Between(seed >> 19, 40, 100), settle},
                     {Between(seed >> 23, 30, 80), 0},
                     {Between(seed >> 26, 0, 20), peak / 2},
                     {Between(seed >> 9, 20, 60), settle / 2},
                     {Between(seed >> 29, 0, 15), 0}}};
    return shape;
}

void SetEnvelope(PresetData& preset, int layer, int first, const EnvelopeShape& shape) {
    preset.Set(first, layer, shape.mode);
    int number = first + 1;
    for (const auto& [rate, level] : shape.stages) {
        preset.Set(number, layer, rate);
        preset.Set(number + 1, layer, level);
        number += 2;
    }
}

// Every layer of a preset has envelopes that move, and a submix send (mostly the first).
void SetLayerSound(PresetData& preset, std::uint32_t seed) {
    for (int layer = 0; layer < kLayers; ++layer) {
        const std::uint32_t own = MixSeed(seed, 10 + static_cast<std::uint32_t>(layer));
        SetEnvelope(preset, layer, kVolumeEnvelope, VolumeShape(own));
        SetEnvelope(preset, layer, kFilterEnvelope, SweepShape(MixSeed(own, 1)));
        SetEnvelope(preset, layer, kAuxEnvelope, SweepShape(MixSeed(own, 2)));
        preset.Set(kLayerSubmix, layer, (own >> 7) % 4 == 0 ? Between(own >> 9, 1, 3) : 0);
    }
}

// The initial amounts of the real-time controllers: some keep the controller where it is
// ("Current", 0), the others start at a position of their own. A module with 12 controllers
// neither holds nor sends the last four, which stay at their default.
void SetControllerAmounts(PresetData& preset, const ModuleProfile& profile, std::uint32_t seed) {
    static constexpr int kControllers[] = {915, 916, 917, 918, 919, 920, 921, 922,
                                           924, 925, 926, 927, 967, 968, 969, 970};
    static constexpr int kPositions[] = {0, 0, 1, 32, 64, 64, 80, 100, 127};
    std::uint32_t bits = MixSeed(seed, 4);
    const std::size_t count = static_cast<std::size_t>(std::clamp(profile.controllers, 0, 16));
    for (const int number : std::span(kControllers).first(count)) {
        preset.Set(number, 0, kPositions[bits % std::size(kPositions)]);
        bits = MixSeed(bits, static_cast<std::uint32_t>(number));
    }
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
    SetLayerSound(preset, seed);
    SetControllerAmounts(preset, profile, seed);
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
