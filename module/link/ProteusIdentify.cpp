// The module's device id and the probe of the module's capabilities (identification itself is
// the part ModuleIdentification's).
#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/Proteus.h"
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

namespace {

// Members that, without a setup dump to tell, have 16 channels and no B port.
bool IsSixteenChannelMember(int member) {
    static constexpr int kMembers[] = {2, 4, 5, 7, 11, 17, 18, 19, 21};
    return std::find(std::begin(kMembers), std::end(kMembers), member) != std::end(kMembers);
}

// The channel count a setup dump carries in its bytes 16-17; 0 when the dump is too short.
int SetupDumpChannels(std::span<const std::uint8_t> dump) {
    constexpr std::size_t kChannelsAt = 16;
    if (dump.size() < kChannelsAt + 2) {
        return 0;
    }
    return DecodeValue14(dump[kChannelsAt], dump[kChannelsAt + 1]);
}

}  // namespace

std::uint8_t Proteus::StoredDeviceId(GlobalConfigurations& options) {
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

bool Proteus::SetDeviceId(int id) {
    // Only the identity request is ever broadcast; a module answers to 0..126.
    if (id < 0 || static_cast<std::uint32_t>(id) > kHighestDeviceId) {
        TONARCH_LOG(kLogWarning, "Device id %d is not a module's device id", id);
        return false;
    }
    deviceId_ = static_cast<std::uint8_t>(id);
    FindParameter(MASTER_MIDI_ID).value = id;
    GetConfigurations().SetNumber(ConfigOption::DeviceId, static_cast<std::uint32_t>(id));
    return true;
}

std::uint32_t Proteus::ProbeCapabilities() {
    const bool testUI = TestUI();
    std::uint32_t flags = 0;
    DumpList dump;
    // Channels and setup dumps: a setup dump tells how many channels the module has.
    if (testUI) {
        flags = 0x0211;
    } else if (otherDumps_.DownloadSetup(dump) && dump.size() == 1) {
        flags = SetupDumpChannels(dump.front()->Bytes()) == 32 ? 0x0211 : 0x0201;
    } else {
        flags = IsSixteenChannelMember(Hardware().member) ? 0x0001 : 0x0011;
    }
    std::int32_t value = 0;
    if (testUI || LowLevelParameterRequest(MASTER_ARP_STATUS, value)) {
        flags |= kCapabilityArps;
    }
    if (testUI || LowLevelParameterRequest(MASTER_MIDI_M_CONTROL, value)) {
        flags |= kCapability16Controllers;
    }
    dump.clear();
    if (testUI || (otherDumps_.DownloadTuning(12, dump) && dump.size() == 1)) {
        flags |= kCapabilityTuningDumps;
    }
    dump.clear();
    if (testUI || (otherDumps_.DownloadBankMap(dump) && dump.size() == 1)) {
        flags |= kCapabilityBankMapDumps;
    }
    dump.clear();
    if (testUI || dumpTransfers_.DownloadPreset(0x02, 0, kEditBuffer, -1, false, dump)) {
        dump.clear();
        if (testUI || (dumpTransfers_.DownloadPreset(0x22, 0, kEditBuffer, 0, false, dump) &&
                       dump.size() == 1)) {
            flags |= kCapabilityPresetDumps | kCapabilitySectionDumps;
        } else {
            flags |= kCapabilityPresetDumps;
        }
    }
    if (Hardware().member != 15) {
        flags |= kCapabilityLcd;
    }
    return flags;
}

}  // namespace tonarch
