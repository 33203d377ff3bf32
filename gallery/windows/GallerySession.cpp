/*
 * Chooses, once per process, the preset that every gallery picture shares, by scanning the
 * generated presets of the session ROM under the arp module's profile; the lambda runs on the
 * first call only and its result is kept in a static.
 */
#include "gallery/windows/GallerySession.h"

#include <optional>

#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/model/GeneratedContent.h"
#include "emulator/model/ModuleProfile.h"
#include "emulator/model/NameGenerator.h"

namespace tonarch {

std::int32_t SessionPreset() {
    static const std::int32_t chosen = [] {
        const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
        std::optional<std::int32_t> threeLayers;
        // Scans presets 0 to 511 and skips those whose layer 2 instrument is 0. The first one left
        // is kept as the fallback, and the first whose riff's generated name starts with the
        // beat-riff prefix is returned at once. When no preset has a third layer, the result is 0.
        for (int number = 0; number < 512; ++number) {
            const emulator::PresetData preset =
                emulator::GeneratedPreset(profile, kSessionRom, number);
            if (preset.Get(LAYER_INSTRUMENT, 2) == 0) {
                continue;
            }
            if (!threeLayers) {
                threeLayers = number;
            }
            // A negative riff fails the check, so such a preset can serve only as the fallback.
            const int riff = preset.Get(emulator::ParameterNumber::kPresetRiff);
            if (riff >= 0 && emulator::GeneratedName(
                                 emulator::ObjectKind::kRiff,
                                 preset.Get(emulator::ParameterNumber::kPresetRiffRomId), riff)
                                 .starts_with(emulator::kBeatRiffPrefix)) {
                return number;
            }
        }
        return threeLayers.value_or(0);
    }();
    return chosen;
}

}  // namespace tonarch
