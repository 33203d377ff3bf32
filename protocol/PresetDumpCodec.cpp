/*
 * Builds and parses the messages of a whole preset dump. The first is one header carrying the
 * preset, the data length, ten counts and a ROM id. Then come numbered blocks of at most 244 data
 * bytes, each closed by BlockChecksum of its data. The parsers open a message through
 * OpenModuleMessage, check the sub-code and read fixed positions from PresetDumpField; the block
 * parser recomputes the checksum the same way the builder writes it.
 */
#include "protocol/PresetDumpCodec.h"

#include <algorithm>

#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExWriter.h"

namespace tonarch {
namespace {

constexpr std::size_t kCountFields = 10;
constexpr std::size_t kLengthGroups = 4;

}  // namespace

std::uint8_t BlockChecksum(std::span<const std::uint8_t> data) {
    unsigned sum = 0;
    for (const std::uint8_t byte : data) {
        sum += byte;
    }
    // Only the low seven bits of the sum matter: bytes 10 20 sum to 0x30 and give 0x4F, and a sum
    // of 0x130 gives 0x4F too.
    return static_cast<std::uint8_t>(~sum & 0x7Fu);
}

std::vector<SysExBytes> BuildWholePresetDump(std::uint8_t deviceId, bool handshaken,
                                             const PresetDumpHeader& header,
                                             std::span<const std::uint8_t> data) {
    std::vector<SysExBytes> messages;
    SysExWriter head = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kPresetDump);
    head.Byte(handshaken ? PresetDumpSubCode::kHandshakenHeader
                         : PresetDumpSubCode::kUnacknowledgedHeader)
        .Value14(header.preset);
    const auto length = static_cast<std::uint32_t>(data.size());
    // Seven bits per group, low group first, so four groups hold 28 bits: a length of 300 goes out
    // as 2C 02 00 00.
    for (std::size_t group = 0; group < kLengthGroups; ++group) {
        head.Byte(static_cast<int>((length >> (7 * group)) & 0x7F));
    }
    for (const int count : header.counts) {
        head.Value14(count);
    }
    messages.push_back(head.Value14(header.romId).Finish());
    int packet = 1;
    // 500 data bytes give blocks of 244, 244 and 12 bytes, numbered 1 to 3; empty data gives the
    // header message alone.
    for (std::size_t offset = 0; offset < data.size(); offset += kPresetBlockData) {
        const auto chunk = data.subspan(offset, std::min(kPresetBlockData, data.size() - offset));
        SysExWriter block = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kPresetDump);
        block
            .Byte(handshaken ? PresetDumpSubCode::kHandshakenData
                             : PresetDumpSubCode::kUnacknowledgedData)
            .Value14(packet++)
            .Bytes(chunk)
            .Byte(BlockChecksum(chunk));
        messages.push_back(block.Finish());
    }
    return messages;
}

std::optional<PresetDumpHeader> ParsePresetDumpHeader(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kPresetDump, PresetDumpField::kHeaderLength);
    // A longer message would put the fields anywhere but where they are read.
    if (!fields || fields->DataEnd() + 1 != PresetDumpField::kHeaderLength) {
        return std::nullopt;
    }
    PresetDumpHeader header;
    header.subCode = fields->Byte(PresetDumpField::kSubCode);
    if (header.subCode != PresetDumpSubCode::kHandshakenHeader &&
        header.subCode != PresetDumpSubCode::kUnacknowledgedHeader) {
        return std::nullopt;
    }
    header.preset = fields->Value14(PresetDumpField::kPreset);
    for (std::size_t i = 0; i < kLengthGroups; ++i) {
        header.dataLength |=
            static_cast<std::uint32_t>(fields->Byte(PresetDumpField::kDataLength + i)) << (7 * i);
    }
    for (std::size_t i = 0; i < kCountFields; ++i) {
        // Each count takes two bytes, so the counts fill bytes 13 to 32 and the ROM id follows at
        // 33.
        header.counts[i] = fields->Value14(PresetDumpField::kCounts + 2 * i);
    }
    header.romId = fields->Value14(PresetDumpField::kRomId);
    return header;
}

std::optional<PresetDataBlock> ParsePresetDataBlock(std::span<const std::uint8_t> message) {
    // Header bytes, packet number and checksum: a block holds at least one data byte.
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kPresetDump, PresetDumpField::kBlockData + 3);
    if (!fields) {
        return std::nullopt;
    }
    PresetDataBlock block;
    block.subCode = fields->Byte(PresetDumpField::kSubCode);
    if (block.subCode != PresetDumpSubCode::kHandshakenData &&
        block.subCode != PresetDumpSubCode::kUnacknowledgedData) {
        return std::nullopt;
    }
    block.packet = fields->Value14(PresetDumpField::kPreset);
    // The checksum is the last byte before DataEnd, and the data is everything from byte 9 up to
    // it, so the shortest accepted message leaves exactly one data byte.
    const std::size_t checksumAt = fields->DataEnd() - 1;
    // block.data points into message, so it is valid only while the caller keeps that buffer
    // alive.
    block.data =
        fields->Rest(PresetDumpField::kBlockData).first(checksumAt - PresetDumpField::kBlockData);
    block.checksum = fields->Byte(checksumAt);
    block.checksumOk =
        block.checksum == kUncheckedChecksum || block.checksum == BlockChecksum(block.data);
    return block;
}

std::optional<int> PresetDumpSubCodeOf(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kPresetDump, PresetDumpField::kSubCode + 2);
    if (!fields) {
        return std::nullopt;
    }
    return fields->Byte(PresetDumpField::kSubCode);
}

}  // namespace tonarch
