// The module's device id (identification itself is ModuleIdentification's).
#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/PortConnection.h"
#include "module/link/StackedProgress.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {

// Any stored value above kHighestDeviceId is replaced by the option's default number, or by 0 when
// no option record is found. The stored value is unsigned, so there is no lower bound to check.
std::uint8_t PortConnection::StoredDeviceId(GlobalConfigurations& options) {
    const std::uint32_t stored = options.GetNumber(ConfigOption::DeviceId);
    if (stored <= kHighestDeviceId) {
        return static_cast<std::uint8_t>(stored);
    }
    const OptionRecord* option = FindOption(ConfigOption::DeviceId);
    const std::uint32_t replacement = option != nullptr ? option->defaultNumber : 0;
    TONARCH_LOG(kLogWarning,
                "The stored device id %u is not a module's device id (0 to %u): %u is used "
                "instead",
                stored, kHighestDeviceId, replacement);
    // Written back, so the settings say what is used and the report comes once.
    options.SetNumber(ConfigOption::DeviceId, replacement);
    return static_cast<std::uint8_t>(replacement);
}

// The range check runs before anything changes, so a refused id leaves the member, the parameter
// and the stored setting as they were.
bool PortConnection::SetDeviceId(int id) {
    // Only the identity request is ever broadcast; a module answers to 0..126.
    if (id < 0 || static_cast<std::uint32_t>(id) > kHighestDeviceId) {
        TONARCH_LOG(kLogWarning, "Device id %d is not a module's device id", id);
        return false;
    }
    // The member, the MASTER_MIDI_ID parameter and the stored setting are all set, so later
    // requests, the parameter table and the next start agree on the id.
    deviceId_ = static_cast<std::uint8_t>(id);
    FindParameter(MASTER_MIDI_ID).value = id;
    GetConfigurations().SetNumber(ConfigOption::DeviceId, static_cast<std::uint32_t>(id));
    return true;
}

}  // namespace tonarch
