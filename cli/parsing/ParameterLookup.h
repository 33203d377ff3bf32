#pragma once

#include <optional>
#include <string_view>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// A parameter of the module by its catalogue name (in any case) or by its number: the catalogue's
// groups and the channel, preset and layer selectors. Nothing for a word or number that is no
// module parameter (the system's own numbers from 9000 up included).
std::optional<ParameterDefinition> FindModuleParameter(std::string_view nameOrNumber);

}  // namespace tonarch
