/*
 * Reads and writes a setup's name through its global parameters and builds the factory setup for a
 * module profile. DefaultSetup fills the globals from the parameter table and then overrides the
 * device id, name and beat riff. It then sizes and fills the channel, trigger and part values.
 */
#include "emulator/model/SetupState.h"

#include <cstddef>

namespace tonarch::emulator {
namespace {

constexpr int kSetupStateNameLength = 16;

}  // namespace

std::string SetupState::Name() const {
    std::string name;
    // Reads the sixteen globals from 142 upward. A missing one gives 0, and each value is masked
    // to seven bits.
    for (int i = 0; i < kSetupStateNameLength; ++i) {
        name.push_back(static_cast<char>(Global(ParameterNumber::kMultiNameFirst + i) & 0x7F));
    }
    return name;
}

void SetupState::SetName(std::string_view name) {
    // Writes straight into the map, with the same padding, cut at sixteen and '?' for bytes
    // outside 0x20-0x7E as the preset name.
    for (std::size_t i = 0; i < kSetupStateNameLength; ++i) {
        const auto c = static_cast<unsigned char>(i < name.size() ? name[i] : ' ');
        globals[ParameterNumber::kMultiNameFirst + static_cast<int>(i)] =
            c < 0x20 || c > 0x7E ? '?' : c;
    }
}

int SetupState::Global(int number) const {
    const auto found = globals.find(number);
    return found == globals.end() ? 0 : found->second;
}

SetupState DefaultSetup(const ModuleProfile& profile, std::string_view name) {
    SetupState setup;
    for (const ParameterSpec& spec : ParameterSpecs()) {
        if (spec.scope == ParameterScope::kGlobal && profile.Has(spec.needs)) {
            setup.globals[spec.number] = spec.defaultValue;
        }
    }
    // These steps run after the table loop, so the profile's device id and the given name replace
    // the table defaults for 388 and 142-157.
    setup.globals[ParameterNumber::kMidiId] = profile.defaultDeviceId;
    setup.SetName(name);
    // The beats play the first riff of the first ROM that has riffs, as after a factory reset.
    if (profile.arps) {
        // Only the first ROM with riffs is taken. With none, 277 and 278 keep whatever the loop
        // gave them.
        for (const RomSpec& rom : profile.roms) {
            if (rom.riffs > 0) {
                setup.globals[ParameterNumber::kBeatsRiffRomId] = rom.id;
                setup.globals[ParameterNumber::kBeatsRiff] = 0;
                break;
            }
        }
    }
    const int firstRom = profile.roms.empty() ? 0 : profile.roms.front().id;
    setup.channels.resize(static_cast<std::size_t>(profile.channels));
    for (std::size_t channel = 0; channel < setup.channels.size(); ++channel) {
        ChannelValues& values = setup.channels[channel];
        for (int i = 0; i < kChannelValues; ++i) {
            // Slot i holds parameter 130 + i, so slot 0 is the preset and slot 8 its ROM id. A
            // number without a table entry starts at 0.
            const ParameterSpec* spec = FindParameterSpec(kFirstChannelParameter + i);
            values[static_cast<std::size_t>(i)] = spec == nullptr ? 0 : spec->defaultValue;
        }
        // Each channel starts on its own preset of the first ROM.
        values[ParameterNumber::kChannelPreset - kFirstChannelParameter] =
            static_cast<int>(channel);
        values[ParameterNumber::kChannelPresetRomId - kFirstChannelParameter] = firstRom;
    }
    for (std::size_t i = 0; i < setup.triggers.size(); ++i) {
        // Trigger i sits on key 36 + i, so the 24 triggers cover keys 36-59, with latch 0.
        setup.triggers[i] = {36 + static_cast<int>(i), 0};
    }
    for (auto& part : setup.parts) {
        // Each part starts with velocity 100, transpose 0 and group 0.
        part = {100, 0, 0};
    }
    return setup;
}

}  // namespace tonarch::emulator
