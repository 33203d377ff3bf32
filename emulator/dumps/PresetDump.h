#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "emulator/model/ModuleProfile.h"
#include "emulator/model/PresetData.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// The counts a header of this module announces.
PresetDumpCounts CountsFor(const ModuleProfile& profile);

// The data bytes of a whole dump: the 16 name bytes, then every section as 14-bit values.
SysExBytes PresetDumpData(const PresetData& preset, const PresetDumpCounts& counts);
// Writes received data laid out by counts into preset; values past a known section are skipped.
// False when the data is shorter than the counts announce.
bool ApplyPresetDumpData(PresetData& preset, const PresetDumpCounts& counts,
                         std::span<const std::uint8_t> data);

// Single-section dumps: sub-codes 0x10 (the whole preset-wide part), 0x11 general, 0x12 arp,
// 0x13 effects, 0x14 links; 0x20 a whole layer, 0x21 layer general, 0x22 filter, 0x23 LFO,
// 0x24 envelope, 0x25 patch cords. The parameter numbers each carries, in order; nothing for a
// sub-code the module does not know (the arp sections on a module without arps).
std::optional<std::vector<int>> SectionNumbers(int subCode, const ModuleProfile& profile);

// H 10 su, preset, (layer,) count, the values, the preset's ROM id, F7.
std::optional<SysExBytes> BuildSectionDump(std::uint8_t deviceId, int subCode, int presetNumber,
                                           int layer, int romId, const PresetData& preset,
                                           const ModuleProfile& profile);
struct ReceivedSection {
    int subCode = 0;
    int preset = 0;
    int layer = 0;
};
// Writes the values of a received section into preset; nothing when the message is not a
// section dump the module knows or ends before its values.
std::optional<ReceivedSection> ApplySectionDump(std::span<const std::uint8_t> message,
                                                const ModuleProfile& profile, PresetData& preset);
// Where a received section is going (its preset and layer), without applying it.
std::optional<ReceivedSection> PeekSectionDump(std::span<const std::uint8_t> message);

}  // namespace tonarch::emulator
