#pragma once

#include <span>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// The fixed catalogue of the module's parameters: eight groups, each a list of definitions in the
// order the module's settings are read and documents are written. No number occurs twice across
// the groups. Ranges, defaults and the read-only flag are not here: they are learnt from the
// module or from the configuration cache.
namespace catalogue {

std::span<const ParameterDefinition> MasterParameters();      // 53
std::span<const ParameterDefinition> MasterArpParameters();   // 21
std::span<const ParameterDefinition> MultimodeParameters();   // 24
std::span<const ParameterDefinition> BeatsParameters();       // 12
std::span<const ParameterDefinition> ArpPatternParameters();  // 19
std::span<const ParameterDefinition> PresetParameters();      // 105
std::span<const ParameterDefinition> PresetArpParameters();   // 18
std::span<const ParameterDefinition> LayerParameters();       // 156

}  // namespace catalogue

}  // namespace tonarch
