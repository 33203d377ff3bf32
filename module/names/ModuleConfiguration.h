#pragma once

#include <filesystem>
#include <string>

namespace tonarch {

class MidiDevices;

// Whether inputDevice, the device the module's replies come from, is the built-in virtual
// module's (its name is exactly the built-in module's).
bool IsBuiltInVirtualModule(MidiDevices& devices, int inputDevice);

// Gives the module's data the identity of the module reached on inputDevice: the built-in virtual
// module keeps its caches, counts, names and mappings under its own configuration ("Virtual
// Module"), any other module under the configuration the program runs. Called before the
// module's port opens, and never while a module is connected: the caches already read stay
// those of the module they were read from.
void UseModuleConfigurationOf(MidiDevices& devices, int inputDevice);

// Back to the configuration's own (the module's port closed for good).
void ForgetModuleConfiguration();

// Whether the module in use is the built-in virtual module, as far as its data tells.
bool VirtualModuleInUse();

// Whether cache, the configuration's own cache, holds the built-in virtual module's names: older
// versions wrote them there when no port was configured. Told by the file's ROMs and their names
// being those of the virtual module's own cache, and the ROM hash the configuration recorded with
// it being the one the virtual module's configuration recorded. False while the virtual module is
// in use, and when it never wrote a cache of its own (nothing to compare with).
bool HoldsVirtualModuleNames(const std::filesystem::path& cache);

}  // namespace tonarch
