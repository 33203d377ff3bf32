#pragma once

#include "emulator/model/ModuleProfile.h"
#include "emulator/model/PresetData.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// A preset made up from its place (ROM id and number; ROM id 0 is the user bank), the same every
// run: its generated name, an instrument of one of the module's ROMs on the first layer, and a
// few settings that vary, so that dumps of different presets differ.
PresetData GeneratedPreset(const ModuleProfile& profile, int romId, int number);

// The bank map a module leaves the factory with: bank select values map to themselves, no
// program offsets.
BankMap DefaultBankMap();

}  // namespace tonarch::emulator
