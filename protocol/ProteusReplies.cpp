/*
 * Decodes the module family's replies into the structs of ProteusMessages.h. Each decoder opens
 * the message through OpenModuleMessage or OpenUniversalMessage with the expected command and a
 * length. It returns nullopt when opening fails or a fixed marker byte differs, then reads bytes,
 * 14-bit values and text at fixed positions counted from 0xF0. The hardware configuration and arp
 * dump decoders derive later positions from counts read earlier in the same message.
 */
#include "protocol/ProteusReplies.h"

#include <algorithm>
#include <cstddef>

#include "protocol/SysExFields.h"
#include "protocol/SysExFraming.h"

namespace tonarch {
namespace {

// Positions in a module message (from 0 at 0xF0): the command is byte 5, its data starts at 6.
constexpr std::size_t kData = 6;
// An arp dump: H 18 aa aa w1 w1 w2 w2 w3 w3, the name, the step values, the trailing field.
constexpr std::size_t kArpName = kData + 8;
// The arp name starts at byte 14 and the step values at byte 26.
constexpr std::size_t kArpSteps = kArpName + kArpNameLength;

}  // namespace

std::optional<IdentityInfo> DecodeIdentityReply(std::span<const std::uint8_t> message) {
    const auto fields = OpenUniversalMessage(
        message, SysExByte::kUniversalNonRealTime, SysExByte::kGeneralInformation,
        SysExByte::kIdentityReply, MessageLength::kIdentityReply);
    if (!fields) {
        return std::nullopt;
    }
    IdentityInfo info;
    // Positions count from F0: device id at 2, manufacturer at 5, family at 6-7, member at 8-9,
    // and the four revision characters at 10-13.
    info.deviceId = fields->Byte(2);
    info.manufacturer = fields->Byte(5);
    info.family = fields->Value14(6);
    info.member = fields->Value14(8);
    info.revision = fields->Text(10, kRevisionLength);
    return info;
}

std::optional<ParameterPair> DecodeParameterValueReply(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kParameterValue, MessageLength::kParameterValue);
    // Byte 6 must be 02; the id is read from byte 7 and the value from byte 9.
    if (!fields || fields->Byte(kData) != 0x02) {
        return std::nullopt;
    }
    return ParameterPair{fields->Value14(kData + 1), fields->Value14(kData + 3)};
}

std::optional<ParameterRange> DecodeMinMaxReply(std::span<const std::uint8_t> message) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kParameterMinMaxReply,
                                          MessageLength::kMinMaxReply);
    if (!fields) {
        return std::nullopt;
    }
    ParameterRange range;
    range.id = fields->Value14(kData);
    range.minimum = fields->Value14(kData + 2);
    range.maximum = fields->Value14(kData + 4);
    range.defaultValue = fields->Value14(kData + 6);
    // Any byte other than 1 reads as writable.
    range.readOnly = fields->Byte(kData + 8) == 1;
    return range;
}

std::optional<HardwareConfigReply> DecodeHardwareConfigReply(
    std::span<const std::uint8_t> message) {
    // H 09 g, g general bytes, sc sb, then the records: every position after the general bytes
    // follows from g.
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kHardwareConfigReply, kData + 1 + 1);
    if (!fields) {
        return std::nullopt;
    }
    HardwareConfigReply config;
    // With g = 2, the user preset count sits at 7-8, the ROM count at 9 and the record stride at
    // 10; with a stride of 6 the records start at 11, 17 and so on.
    config.generalCount = fields->Byte(kData);
    const std::size_t general = kData + 1;
    const std::size_t counts = general + static_cast<std::size_t>(config.generalCount);
    if (!fields->Has(counts, 2)) {
        return std::nullopt;  // the ROM count and record size did not arrive
    }
    config.userPresets =
        config.generalCount >= HardwareConfigReply::kUserPresetBytes ? fields->Value14(general) : 0;
    const std::size_t simmCount = fields->Byte(counts);
    const std::size_t stride = fields->Byte(counts + 1);
    // With no records, any stride is accepted, since none is read.
    if (simmCount > 0 && stride < kSimmRecordLength) {
        return std::nullopt;  // records would overlap: not a configuration
    }
    config.recordStride = static_cast<int>(stride);
    const std::size_t records = counts + 2;
    for (std::size_t i = 0; i < simmCount; ++i) {
        const std::size_t pos = records + i * stride;
        if (!fields->Has(pos, kSimmRecordLength)) {
            config.truncated = true;
            break;
        }
        config.simms.push_back(
            {fields->Value14(pos), fields->Value14(pos + 2), fields->Value14(pos + 4)});
    }
    return config;
}

std::optional<ObjectName> DecodeNameReply(std::span<const std::uint8_t> message) {
    // H 0B kk oo oo ss ss, then the name.
    constexpr std::size_t kName = kData + 5;
    const auto fields = OpenModuleMessage(message, ProteusCommand::kNameReply, kName + 1);
    if (!fields) {
        return std::nullopt;
    }
    ObjectName name;
    name.kind = fields->Byte(kData);
    name.number = fields->Value14(kData + 1);
    name.simmId = fields->Value14(kData + 3);
    // Reads the fixed 16-character field from byte 11 and drops its trailing blanks.
    name.name = WithoutTrailingSpaces(fields->Text(kName, kObjectNameLength));
    return name;
}

std::optional<ErrorReply> DecodeErrorReply(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kErrorReply, MessageLength::kErrorReply);
    if (!fields) {
        return std::nullopt;
    }
    // The command and sub-code the module refused, read from bytes 6 and 8.
    return ErrorReply{fields->Value14(kData), fields->Value14(kData + 2)};
}

std::optional<SysExBytes> DecodeScreenDumpReply(std::span<const std::uint8_t> message) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kScreenDumpReply,
                                          ReplyPrefixLength::kScreenDump + 1);
    if (!fields || fields->Byte(kData) != 0x01) {
        return std::nullopt;
    }
    // The bytes after the marker 01 at byte 6 are the display; they are copied so the result
    // outlives message.
    const auto display = fields->Rest(ReplyPrefixLength::kScreenDump);
    return SysExBytes(display.begin(), display.end());
}

std::optional<HandshakeMessage> DecodeHandshake(std::span<const std::uint8_t> message) {
    const auto header = ReadModuleHeader(message);
    // The handshake commands 7B to 7F are the highest in ProteusCommand, so a lower command is no
    // handshake; the header read first supplies the command to open with.
    if (!header || header->command < ProteusCommand::kHandshakeEof) {
        return std::nullopt;
    }
    const auto fields = OpenModuleMessage(message, header->command, MessageLength::kHandshake);
    if (!fields) {
        return std::nullopt;
    }
    const auto code = static_cast<Handshake>(header->command);
    HandshakeMessage handshake{code, std::nullopt};
    // Only ACK and NAK carry a packet, and only when two bytes follow the command; a bare
    // seven-byte ACK leaves packet empty.
    if ((code == Handshake::kAck || code == Handshake::kNak) && fields->Has(kData, 2)) {
        handshake.packet = fields->Value14(kData);
    }
    return handshake;
}

std::optional<ButtonEvent> DecodeButtonEcho(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kRemoteControl, MessageLength::kButton);
    if (!fields || fields->Byte(kData) != RemoteControlCode::kButton) {
        return std::nullopt;
    }
    // The button number comes from bytes 7-8; it counts as pressed only when byte 9 is exactly 1.
    return ButtonEvent{fields->Value14(kData + 1), fields->Byte(kData + 3) == 1};
}

std::optional<BankMap> DecodeBankMap(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kBankMap, MessageLength::kBankMap);
    if (!fields) {
        return std::nullopt;
    }
    BankMap map;
    for (std::size_t i = 0; i < kBankMapEntries; ++i) {
        // The first table fills bytes 6 to 261 and the second 262 to 517, two bytes per entry.
        map.first[i] = fields->Value14(kData + 2 * i);
        map.second[i] = fields->Value14(kData + 2 * (kBankMapEntries + i));
    }
    return map;
}

std::optional<ArpDumpHeader> DecodeArpDumpHeader(std::span<const std::uint8_t> message) {
    // The check on fields comes before the scan, so the scan runs only on a message that opened,
    // where begin()+1 and end()-1 lie inside it; the scan skips F0 and F7.
    const auto fields = OpenModuleMessage(message, ProteusCommand::kArpDump, kArpSteps + 1);
    // A byte with its top bit set cannot travel inside a message (the wire takes it for a status
    // byte), so a dump holding one comes from a damaged file, and its name would not survive
    // being sent: it is no arp dump.
    if (!fields || std::any_of(message.begin() + 1, message.end() - 1,
                               [](std::uint8_t byte) { return byte > 0x7F; })) {
        return std::nullopt;
    }
    ArpDumpHeader header;
    header.number = fields->Value14(kData);
    header.stepWidth = fields->Value14(kData + 2);
    header.stepCount = fields->Value14(kData + 4);
    header.loopPoint = fields->Value14(kData + 6);
    header.name = WithoutTrailingSpaces(fields->Text(kArpName, kArpNameLength));
    return header;
}

std::optional<ArpDumpContents> DecodeArpDump(std::span<const std::uint8_t> message) {
    const auto header = DecodeArpDumpHeader(message);
    // Negative sizes are rejected here, before they are converted to size_t below.
    if (!header || header->stepWidth < 0 || header->stepCount < 0) {
        return std::nullopt;
    }
    // The header decoder does not return its fields, so the message is opened again; the header
    // already passed its length check, so no minimum is asked here.
    const auto fields = OpenModuleMessage(message, ProteusCommand::kArpDump, 0);
    if (!fields) {
        return std::nullopt;
    }
    // Both sizes are below 8192, so the product cannot overflow.
    const auto values =
        static_cast<std::size_t>(header->stepWidth) * static_cast<std::size_t>(header->stepCount);
    // Width 2 and count 4 give 8 values read from bytes 26 to 41, with the trailer at 42-43; if
    // the trailer did not arrive, the dump is rejected.
    const std::size_t trailer = kArpSteps + 2 * values;
    if (!fields->Has(trailer, 2)) {
        return std::nullopt;
    }
    ArpDumpContents contents;
    contents.header = *header;
    contents.steps.reserve(values);
    for (std::size_t i = 0; i < values; ++i) {
        contents.steps.push_back(fields->Value14(kArpSteps + 2 * i));
    }
    contents.trailer = fields->Value14(trailer);
    return contents;
}

}  // namespace tonarch
