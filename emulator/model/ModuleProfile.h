#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/model/ParameterTable.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// One sound ROM (SIMM) of a module: its id and how many objects of each kind it holds.
struct RomSpec {
    int id = 0;
    std::string tag;  // four characters the display shows for the ROM's bank
    int presets = 0;
    int instruments = 0;
    int arps = 0;
    int demos = 0;
    int riffs = 0;
};

// What makes one member of the family differ from another, as far as its SysEx shows.
struct ModuleProfile {
    std::string key;  // the name the program and tests choose a profile by
    std::string description;
    int member = 0;        // family member code of the identity reply
    std::string revision;  // four characters
    int channels = 16;     // 16, or 32 (channels 16-31 are the B side)
    bool arps = false;     // arpeggiator, user arp patterns and beats
    int controllers = 12;  // 12 or 16 real-time controllers
    bool lcdInterrogation = true;
    // How many general values the setup dump carries: firmware versions differ, which moves the
    // device id inside the dump to byte 36 + 2 * count + 4.
    int setupGeneralCount = 20;
    int defaultDeviceId = 0x10;
    std::vector<RomSpec> roms;
    // Every member has 512; tests may give a module fewer, so that reading them all is quick.
    int userPresets = 512;
    int userArps = 100;  // with arps

    int UserPresets() const { return userPresets; }
    int UserArps() const { return arps ? userArps : 0; }
    int UserSetups() const { return 64; }
    int UserTunings() const { return 12; }
    const RomSpec* FindRom(int id) const;
    bool Has(ParameterNeeds needs) const;
    // The parameter as this module has it: nothing when it lacks it, with ranges narrowed to the
    // module's channels and objects.
    std::optional<ParameterSpec> Parameter(int number) const;
};

// A 16-channel rack module without arpeggiator and beats, with 12 controllers.
ModuleProfile RackModuleProfile();
// A 32-channel module with arpeggiator, beats and 16 controllers.
ModuleProfile ArpModuleProfile();
// The rack module with one small ROM: a first connection asks about 1,400 questions instead of
// 3,500, for tests that make one over a real MIDI server.
ModuleProfile SmallRackProfile();
// The module with arpeggiator and beats with few user presets and arps and two small ROMs: every
// long operation against it (a backup, a keymap collection, a first connection) takes a few
// hundred messages.
ModuleProfile TinyArpProfile();
// All of them, in the order the program lists them.
std::vector<ModuleProfile> AllProfiles();
std::optional<ModuleProfile> FindProfile(std::string_view key);

}  // namespace tonarch::emulator
