/*
 * Builds the four module profiles the program offers and answers per-profile questions about
 * parameters and ROMs. Parameter looks a number up in the shared parameter table, drops it when
 * the profile lacks what its needs names, then narrows channel ranges to the profile's channel
 * count and the layer instrument range to its largest ROM. The small and tiny profiles start from
 * the rack and arp profiles and replace only key, description, ROMs and, for the tiny one, user
 * object counts.
 */
#include "emulator/model/ModuleProfile.h"

#include <algorithm>

namespace tonarch::emulator {
namespace {

// Channel-valued parameters whose table range runs to channel 31; 272 and 273 are the table's beat
// channel and beat trigger channel.
bool IsChannelValue(int number) {
    return number == ParameterNumber::kChannelSelect || number == ParameterNumber::kBasicChannel ||
           number == ParameterNumber::kFxControlChannel ||
           number == ParameterNumber::kTempoControlChannel || number == 272 || number == 273;
}

}  // namespace

// The first ROM with that id, or null; the pointer points into roms and holds only while that
// vector is unchanged.
const RomSpec* ModuleProfile::FindRom(int id) const {
    for (const RomSpec& rom : roms) {
        if (rom.id == id) {
            return &rom;
        }
    }
    return nullptr;
}

bool ModuleProfile::Has(ParameterNeeds needs) const {
    switch (needs) {
        case ParameterNeeds::kAlways:
            return true;
        case ParameterNeeds::kArps:
            return arps;
        case ParameterNeeds::kSixteenControllers:
            return controllers == 16;
    }
    return false;
}

std::optional<ParameterSpec> ModuleProfile::Parameter(int number) const {
    const ParameterSpec* found = FindParameterSpec(number);
    if (found == nullptr || !Has(found->needs)) {
        return std::nullopt;
    }
    ParameterSpec spec = *found;
    // The copy is narrowed, so the shared table entry keeps its wider range: with 16 channels a
    // channel value runs 0 to 15.
    if (IsChannelValue(number)) {
        spec.maximum = channels - 1;
    }
    // The largest instrument count of any ROM: 1024 for the rack profile (CORE 1024, ORCH 512);
    // with no ROMs the maximum stays 0.
    if (number == ParameterNumber::kLayerInstrument) {
        int most = 0;
        for (const RomSpec& rom : roms) {
            most = std::max(most, rom.instruments);
        }
        spec.maximum = most;
    }
    return spec;
}

ModuleProfile RackModuleProfile() {
    ModuleProfile profile;
    profile.key = "rack16";
    profile.description = "16-channel rack module, no arpeggiator, 12 controllers";
    profile.member = 2;
    profile.revision = "1.07";
    profile.channels = 16;
    profile.arps = false;
    profile.controllers = 12;
    // Older firmware: the general values end after the display's view angle (no beats).
    profile.setupGeneralCount = 11;
    profile.roms = {{3, "CORE", 512, 1024, 0, 8, 0}, {6, "ORCH", 256, 512, 0, 4, 0}};
    return profile;
}

ModuleProfile ArpModuleProfile() {
    ModuleProfile profile;
    profile.key = "arp32";
    profile.description = "32-channel module with arpeggiator and beats, 16 controllers";
    profile.member = 13;
    profile.revision = "2.00";
    profile.channels = 32;
    profile.arps = true;
    profile.controllers = 16;
    profile.setupGeneralCount = 20;
    profile.roms = {{3, "CORE", 512, 1024, 300, 8, 128}, {9, "BEAT", 384, 640, 200, 4, 256}};
    return profile;
}

ModuleProfile SmallRackProfile() {
    ModuleProfile profile = RackModuleProfile();
    profile.key = "small16";
    profile.description =
        "the 16-channel rack module with one small ROM (a quick first connection)";
    profile.roms = {{3, "CORE", 64, 128, 0, 2, 0}};
    return profile;
}

ModuleProfile TinyArpProfile() {
    ModuleProfile profile = ArpModuleProfile();
    profile.key = "tiny32";
    profile.description =
        "the 32-channel module with 4 user presets, 2 user arps and two small ROMs (quick runs)";
    profile.roms = {{3, "CORE", 12, 16, 3, 2, 4}, {9, "BEAT", 6, 8, 2, 1, 4}};
    profile.userPresets = 4;
    profile.userArps = 2;
    return profile;
}

std::vector<ModuleProfile> AllProfiles() {
    return {RackModuleProfile(), ArpModuleProfile(), SmallRackProfile(), TinyArpProfile()};
}

// Builds every profile afresh on each call and moves out the first with a matching key; an unknown
// key gives nothing.
std::optional<ModuleProfile> FindProfile(std::string_view key) {
    for (ModuleProfile& profile : AllProfiles()) {
        if (profile.key == key) {
            return std::move(profile);
        }
    }
    return std::nullopt;
}

}  // namespace tonarch::emulator
