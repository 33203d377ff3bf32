/*
 * Records where a sound sits on the connected module: the caller's configuration, slot and time,
 * with the module's member name, device id and installed ROM ids as text like "2,3".
 */
#include "library/ModulePlace.h"

#include "library/compare/RomCheck.h"
#include "module/Proteus.h"

namespace tonarch {

SoundPlace ModulePlace(Proteus& module, const std::string& configuration, int slot,
                       const std::string& now) {
    SoundPlace place;
    place.kind = "module";
    place.location = configuration;
    place.slot = slot;
    place.module = module.MemberName(module.Hardware().member);
    place.deviceId = module.DeviceId();
    place.romsInstalled = RomIdsText(InstalledRoms(module.Simms()));
    place.seen = now;
    return place;
}

}  // namespace tonarch
