// How many objects of each kind a ROM holds (RomObjectCounts), and the probe of one slot by
// asking the module for its name.
#include "module/Proteus.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

bool Proteus::ObjectExists(int kind, std::int32_t romId, std::int32_t index) {
    std::string name;
    RequestResult result = RequestResult::kSendFailed;
    {
        SuppressWarningMessages quiet(*this);
        TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d)", kind, romId, index);
        result = RequestObjectName(kind, romId, index, name);
    }
    if (result != RequestResult::kAnswered) {
        // Only the module's own answer says a slot is empty; silence says nothing.
        if (result != RequestResult::kErrorReceived) {
            romObjectCounts_.MarkProbeInterrupted();
        }
        return false;
    }
    switch (kind) {
        case kObjectArp:
            return name.rfind(kNotInstalled, 0) != 0;
        case kObjectDemo:
            return name.substr(0, 16) != "SSSSSSSSSSSSSSSS";
        case kObjectRiff:
            return name.rfind("ff", 0) != 0;
        default:
            return true;
    }
}

std::int32_t Proteus::CountRomObjects(int kind, std::int32_t romId) {
    return romObjectCounts_.Count(kind, romId, [this, kind, romId](std::int32_t index) {
        return ObjectExists(kind, romId, index);
    });
}

}  // namespace tonarch
