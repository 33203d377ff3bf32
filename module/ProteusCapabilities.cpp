// The probe of the module's capabilities by its dumps, when the option Capabilities has none.
#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/Proteus.h"
#include "module/link/ObjectNumbers.h"
#include "protocol/SysExValue.h"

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
