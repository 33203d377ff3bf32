#pragma once

#include <cstdint>

namespace tonarch {

// What a module of the family can do, as flags (the option Capabilities keeps them). The module
// object learns them at connection; the display rules read the channel count from them.
enum ModuleCapability : std::uint32_t {
    kCapabilitiesKnown = 0x0001,
    kCapability32Channels = 0x0010,
    kCapability16Controllers = 0x0020,
    kCapabilityLcd = 0x0040,
    kCapabilityArps = 0x0080,
    kCapabilityPresetDumps = 0x0100,
    kCapabilitySetupDumps = 0x0200,
    kCapabilityTuningDumps = 0x0400,
    kCapabilityBankMapDumps = 0x0800,
    kCapabilitySectionDumps = 0x1000,
};

// MIDI channels a port carries: a 32-channel module's channels 16-31 are on its second port.
inline constexpr std::int32_t kChannelsPerPort = 16;

}  // namespace tonarch
