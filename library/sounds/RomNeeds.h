#pragma once

#include <cstdint>
#include <vector>

#include "library/sounds/PresetDumpValues.h"

namespace tonarch {

// The ROMs (SIMM ids) a preset needs to sound as it was made, each once, in rising order: the
// ROMs of its layers' instruments (a layer without an instrument needs none), of its riff, its
// arp pattern and its linked presets. The user bank (0) needs no ROM.
std::vector<std::int32_t> RomsNeeded(const PresetValues& preset);

}  // namespace tonarch
