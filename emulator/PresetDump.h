#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "emulator/ModuleProfile.h"
#include "emulator/PresetData.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// The ten counts of a dump header: preset general, arp, effects and link values, the number of
// layers, then per layer general, filter, LFO, envelope and patch-cord values.
using PresetDumpCounts = std::array<int, 10>;

inline constexpr std::size_t kPresetBlockData = 244;
inline constexpr std::uint8_t kUncheckedChecksum = 0x7F;

PresetDumpCounts CountsFor(const ModuleProfile& profile);

// The data bytes of a whole dump: the 16 name bytes, then every section as 14-bit values.
SysExBytes PresetDumpData(const PresetData& preset, const PresetDumpCounts& counts);
// Writes received data laid out by counts into preset; values past a known section are skipped.
// False when the data is shorter than the counts announce.
bool ApplyPresetDumpData(PresetData& preset, const PresetDumpCounts& counts,
                         std::span<const std::uint8_t> data);

// The one's complement of the 8-bit sum of the data bytes, kept to seven bits.
std::uint8_t BlockChecksum(std::span<const std::uint8_t> data);

struct PresetDumpHeader {
    int subCode = 0;
    int preset = 0;
    std::uint32_t dataLength = 0;
    PresetDumpCounts counts{};
    int romId = 0;
};

// Header (sub-code 0x01 or 0x03) and data blocks (0x02 or 0x04, packets from 1), each block with
// its true checksum.
std::vector<SysExBytes> BuildWholePresetDump(std::uint8_t deviceId, bool handshaken,
                                             const PresetDumpHeader& header,
                                             std::span<const std::uint8_t> data);
std::optional<PresetDumpHeader> ParsePresetDumpHeader(std::span<const std::uint8_t> message);

struct PresetDataBlock {
    int subCode = 0;
    int packet = 0;
    std::span<const std::uint8_t> data;
    bool checksumOk = false;  // true too when the sender wrote 0x7F
};
std::optional<PresetDataBlock> ParsePresetDataBlock(std::span<const std::uint8_t> message);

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
