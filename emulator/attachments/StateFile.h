#pragma once

#include <filesystem>
#include <string>

#include "emulator/VirtualModule.h"

namespace tonarch::emulator {

// A module's user memory as the module itself would send it: each stored setup (a setup dump
// followed by a copy into its place), the current setup, the bank map, every user preset as an
// unacknowledged dump, every user arp and every user tuning. Loading sends the same messages to
// the module, so the file is also an ordinary SysEx file.
SysExBytes SaveModuleState(const VirtualModule& module);
// False when the bytes hold no complete message; messages the module refuses are skipped.
bool LoadModuleState(VirtualModule& module, std::span<const std::uint8_t> bytes);

bool SaveModuleStateFile(const VirtualModule& module, const std::filesystem::path& path,
                         std::string& error);
bool LoadModuleStateFile(VirtualModule& module, const std::filesystem::path& path,
                         std::string& error);

}  // namespace tonarch::emulator
