// Fuzz driver for the virtual module's state file: whatever the input, loading it into a module
// must not crash, and the state the module then saves must load into a fresh module and save
// again as the same bytes (a state file survives being loaded and saved any number of times).
// The seeds are state files of the profile below and single messages of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "emulator/VirtualModule.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/model/ModuleProfile.h"
#include "fuzz/FuzzChecks.h"

namespace {

using tonarch::emulator::VirtualModule;

using tonarch::fuzz::Check;

// A module as it starts, and what it saves then. Two user presets instead of 512 keep a state
// file near 37 KB, so each input runs quickly; the code that reads and writes them is the same.
struct Pristine {
    Pristine() : module(Profile(), 0x10), saved(tonarch::emulator::SaveModuleState(module)) {}
    static tonarch::emulator::ModuleProfile Profile() {
        tonarch::emulator::ModuleProfile profile = tonarch::emulator::SmallRackProfile();
        profile.userPresets = 2;
        return profile;
    }
    VirtualModule module;
    tonarch::SysExBytes saved;
};

const Pristine& Start() {
    static const Pristine pristine;
    return pristine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VirtualModule loaded = Start().module;
    if (!tonarch::emulator::LoadModuleState(loaded, std::span<const std::uint8_t>(data, size))) {
        return 0;
    }
    const auto saved = tonarch::emulator::SaveModuleState(loaded);
    if (saved == Start().saved) {
        return 0;
    }
    VirtualModule again = Start().module;
    Check(tonarch::emulator::LoadModuleState(again, saved));
    Check(tonarch::emulator::SaveModuleState(again) == saved);
    return 0;
}
