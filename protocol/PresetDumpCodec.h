#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// The framing of a whole preset dump, shared by the editor and the virtual module: a header
// message, then numbered data blocks, each block with a checksum of its data bytes.

// The ten counts of a dump header: preset general, arp, effects and link values, the number of
// layers, then per layer general, filter, LFO, envelope and patch-cord values.
using PresetDumpCounts = std::array<int, 10>;

// The most data bytes a block carries, so that every message stays far below 1024 bytes.
inline constexpr std::size_t kPresetBlockData = 244;
// A block whose checksum byte is this is taken whatever its contents.
inline constexpr std::uint8_t kUncheckedChecksum = 0x7F;
// Positions in a dump message.
struct PresetDumpField {
    static constexpr std::size_t kSubCode = 6;
    static constexpr std::size_t kPreset = 7;  // header and sections; a block's packet number
    static constexpr std::size_t kDataLength = 9;
    static constexpr std::size_t kLayer = 9;  // layer sections
    static constexpr std::size_t kCounts = 13;
    static constexpr std::size_t kRomId = 33;
    static constexpr std::size_t kHeaderLength = 36;
    static constexpr std::size_t kBlockData = 9;
};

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
// A header is exactly 36 bytes with sub-code 0x01 or 0x03.
std::optional<PresetDumpHeader> ParsePresetDumpHeader(std::span<const std::uint8_t> message);

struct PresetDataBlock {
    int subCode = 0;
    int packet = 0;
    std::span<const std::uint8_t> data;
    std::uint8_t checksum = 0;
    bool checksumOk = false;  // true too when the sender wrote 0x7F
};
// A data block (sub-code 0x02 or 0x04) with at least one data byte.
std::optional<PresetDataBlock> ParsePresetDataBlock(std::span<const std::uint8_t> message);

// The sub-code of a preset dump message (byte 6), when the message is one.
std::optional<int> PresetDumpSubCodeOf(std::span<const std::uint8_t> message);

}  // namespace tonarch
