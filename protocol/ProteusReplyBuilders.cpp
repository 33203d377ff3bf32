/*
 * Builds the messages a module sends. Each builder first checks the device id and any field
 * ranges, then writes a module or universal header with SysExWriter. It then appends the fields in
 * the order their decoders read them and closes with Finish. No state is kept between calls, and a
 * failed check gives nothing rather than a partly written message.
 */
#include "protocol/ProteusReplyBuilders.h"

#include <cstddef>

#include "protocol/SysExFraming.h"
#include "protocol/SysExWriter.h"

namespace tonarch {

// The device id comes from the identity itself, so an identity holding the broadcast id gives
// nothing. The revision goes out as text of kRevisionLength.
std::optional<SysExBytes> BuildIdentityReply(const IdentityInfo& identity) {
    if (!IsModuleDeviceId(identity.deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::UniversalMessage(SysExByte::kUniversalNonRealTime, identity.deviceId,
                                         SysExByte::kGeneralInformation, SysExByte::kIdentityReply)
        .Byte(identity.manufacturer)
        .Value14(identity.family)
        .Value14(identity.member)
        .Text(identity.revision, kRevisionLength)
        .Finish();
}

std::optional<SysExBytes> BuildMinMaxReply(std::uint8_t deviceId, const ParameterRange& range) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // Id, minimum, maximum and default take two bytes each. They are followed by one byte that is
    // 1 for read-only and 0 otherwise.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kParameterMinMaxReply)
        .Value14(range.id)
        .Value14(range.minimum)
        .Value14(range.maximum)
        .Value14(range.defaultValue)
        .Byte(range.readOnly ? 1 : 0)
        .Finish();
}

std::optional<SysExBytes> BuildHardwareConfigReply(std::uint8_t deviceId,
                                                   const HardwareConfigReply& config) {
    constexpr std::size_t kMaxSimms = 127;
    constexpr int kMaxStride = 127;
    constexpr int kMaxGeneral = 127;
    // Counts and stride each go out in a single data byte, hence the caps of 127. Checking the
    // stride against kSimmRecordLength here also keeps the padding subtraction below from
    // wrapping.
    if (!IsModuleDeviceId(deviceId) || config.simms.size() > kMaxSimms ||
        config.recordStride < static_cast<int>(kSimmRecordLength) ||
        config.recordStride > kMaxStride ||
        config.generalCount < HardwareConfigReply::kUserPresetBytes ||
        config.generalCount > kMaxGeneral) {
        return std::nullopt;
    }
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kHardwareConfigReply);
    // The general bytes: the user preset count, then any the module adds, as zeros.
    writer.Byte(config.generalCount).Value14(config.userPresets);
    // generalCount counts the user preset bytes too, so only the bytes past them are padded with
    // zeros.
    for (int i = HardwareConfigReply::kUserPresetBytes; i < config.generalCount; ++i) {
        writer.Byte(0);
    }
    writer.Byte(static_cast<int>(config.simms.size())).Byte(config.recordStride);
    // Example: a stride of 8 after three 14-bit values (6 bytes) gives 2 zero bytes at the end of
    // each record.
    const auto padding = static_cast<std::size_t>(config.recordStride) - kSimmRecordLength;
    for (const SimmRecord& simm : config.simms) {
        writer.Value14(simm.simmId).Value14(simm.presets).Value14(simm.instruments);
        for (std::size_t i = 0; i < padding; ++i) {
            writer.Byte(0);
        }
    }
    return writer.Finish();
}

std::optional<SysExBytes> BuildNameReply(std::uint8_t deviceId, const ObjectName& name) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kNameReply)
        .Byte(name.kind)
        .Value14(name.number)
        .Value14(name.simmId)
        .Text(name.name, kObjectNameLength)
        .Finish();
}

std::optional<SysExBytes> BuildErrorReply(std::uint8_t deviceId, const ErrorReply& error) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kErrorReply)
        .Value14(error.command)
        .Value14(error.subCode)
        .Finish();
}

std::optional<SysExBytes> BuildScreenDumpReply(std::uint8_t deviceId,
                                               std::span<const std::uint8_t> display) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // The 1 written before the display bytes is the byte DecodeScreenDumpReply skips after the
    // command.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kScreenDumpReply)
        .Byte(1)
        .Bytes(display)
        .Finish();
}

std::optional<SysExBytes> BuildBankMap(std::uint8_t deviceId, const BankMap& map) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // The values of first and then second go out two bytes each, with no count. The decoder
    // accepts only the full 519-byte length, so map must hold exactly the values that length
    // implies.
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kBankMap);
    for (const int value : map.first) {
        writer.Value14(value);
    }
    for (const int value : map.second) {
        writer.Value14(value);
    }
    return writer.Finish();
}

std::optional<SysExBytes> BuildArpDump(std::uint8_t deviceId, const ArpDumpContents& contents) {
    // The sizes must survive the trip as positive 14-bit values.
    constexpr int kMaxSize = 8191;
    const ArpDumpHeader& header = contents.header;
    // The steps must number stepWidth times stepCount; for example, width 2 and count 3 need 6
    // values. With both capped at 8191, the product cannot overflow size_t.
    if (!IsModuleDeviceId(deviceId) || header.stepWidth < 0 || header.stepCount < 0 ||
        header.stepWidth > kMaxSize || header.stepCount > kMaxSize ||
        contents.steps.size() != static_cast<std::size_t>(header.stepWidth) *
                                     static_cast<std::size_t>(header.stepCount)) {
        return std::nullopt;
    }
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kArpDump);
    writer.Value14(header.number)
        .Value14(header.stepWidth)
        .Value14(header.stepCount)
        .Value14(header.loopPoint)
        .Text(header.name, kArpNameLength);
    // Steps go out in the order held, after the header and name, followed by the trailer.
    // DecodeArpDump needs the trailer before it gives anything.
    for (const int step : contents.steps) {
        writer.Value14(step);
    }
    return writer.Value14(contents.trailer).Finish();
}

std::optional<SysExBytes> BuildModuleMessage(std::uint8_t deviceId, std::uint8_t command,
                                             std::span<const std::uint8_t> data) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // Nothing is checked beyond the device id; the layout of data is entirely the caller's.
    return SysExWriter::ModuleMessage(deviceId, command).Bytes(data).Finish();
}

}  // namespace tonarch
