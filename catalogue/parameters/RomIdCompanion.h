#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// The number of the parameter through which the module reports the ROM (SIMM) id of the object
// that parameter's value names (LAYER_INSTRUMENT has LAYER_INST_ROM_ID, 1439), and when asked its
// name. -1 and "UNKNOWN_COMMAND" for a parameter without one.
std::int32_t RomIdCompanion(const Parameter& parameter, std::string_view* companionName = nullptr);

}  // namespace tonarch
