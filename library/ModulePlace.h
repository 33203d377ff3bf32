#pragma once

#include <string>

#include "library/sounds/SoundPlace.h"

namespace tonarch {

class Proteus;

// The place of a slot of the connected module: the configuration, the module's name, its device
// id and the ROMs it has installed.
SoundPlace ModulePlace(Proteus& module, const std::string& configuration, int slot,
                       const std::string& now);

}  // namespace tonarch
