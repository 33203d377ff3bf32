#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "emulator/model/ModuleProfile.h"
#include "emulator/model/SetupState.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// The section sizes of a module's setup dump (numbers of 14-bit values), as its firmware lays
// them out.
struct SetupDumpLayout {
    int general = 0;
    int midi = 0;
    int effects = 0;
    int arp = 0;
    int multi = 0;
    int channels = 0;
    int channelValues = 0;
    int triggers = 0;  // 0: the dump ends after the channel blocks
    int parts = 0;
};

SetupDumpLayout SetupLayoutFor(const ModuleProfile& profile);

// Where the dump carries the module's MIDI device id: byte 36 + 2 * general + 4.
std::size_t DeviceIdOffset(const SetupDumpLayout& layout);

// The whole setup as one message, under deviceId.
SysExBytes BuildSetupDump(std::uint8_t deviceId, const SetupState& setup,
                          const ModuleProfile& profile);

// A received setup dump laid over base: sections are read by the counts the dump announces, so
// dumps of other firmware are taken as far as they match. Nothing when the message is not a
// setup dump or is shorter than its counts announce.
std::optional<SetupState> ParseSetupDump(std::span<const std::uint8_t> message,
                                         const SetupState& base);

}  // namespace tonarch::emulator
