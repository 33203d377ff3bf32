#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/FaultPlan.h"
#include "emulator/attachments/BuiltInVirtualModule.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "midi/RtMidiBackend.h"

namespace tonarch::emulator {

// The command line of tonarch-virtual-module.
struct VirtualModuleOptions {
    MidiApi api = MidiApi::Alsa;
    std::string name = BuiltInVirtualModule::kDeviceName;
    std::string profile = "arp32";
    int deviceId = 0x10;
    int modules = 1;
    std::string stateFile;
    TimingModel timing;
    ModuleBehaviours behaviours;
    LinkModel link;
    // One message in loseOneIn lost each way (0: none), at places drawn from seed, which also
    // draws the jitter: a run with the same seed and the same traffic loses the same messages.
    std::uint32_t loseOneIn = 0;
    std::uint32_t seed = 1;
    // Value requests answered with a given value, one rule a parameter (the last given wins),
    // whatever the layer or preset: a firmware that reports a value outside its own range.
    std::vector<ValueAnswerRule> valueAnswers;
};

// What the command line asks for besides running the module.
enum class VirtualModuleAction { kRun, kHelp, kVersion, kListProfiles };

// The options, or the reason the line is wrong (one sentence, without the program's name).
struct ParsedVirtualModuleOptions {
    VirtualModuleAction action = VirtualModuleAction::kRun;
    std::optional<VirtualModuleOptions> options;
    std::string problem;
    bool showUsage = false;  // the problem is an option the program does not know
};

// args without the program's name; api is the server chosen when --api is not given.
ParsedVirtualModuleOptions ParseVirtualModuleOptions(const std::vector<std::string>& args,
                                                     MidiApi api);

// Puts the modules the options ask for on port, with their behaviours, timing, link and faults.
void SetUpVirtualModulePort(VirtualModulePort& port, const ModuleProfile& profile,
                            const VirtualModuleOptions& options);

// The --help text.
void PrintVirtualModuleUsage(std::ostream& out);

}  // namespace tonarch::emulator
