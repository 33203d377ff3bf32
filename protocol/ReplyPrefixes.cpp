/*
 * Builds the leading bytes of the replies a request waits for, which are compared against incoming
 * messages. Each prefix starts from one of three headers (module, module plus command, or
 * universal) and appends what the reply echoes of its request: a fixed count byte, a preset, layer
 * or arp number as 14-bit values, or a tuning program. Device ids and single-byte fields are
 * masked to seven bits, so no prefix byte after 0xF0 can reach 0x80 and fail to match a real
 * reply.
 */
#include "protocol/ReplyPrefixes.h"

#include "protocol/SysExValue.h"

namespace tonarch {

SysExBytes ModuleHeaderPrefix(std::uint8_t deviceId) {
    return {SysExByte::kStart, SysExByte::kManufacturer, SysExByte::kFamily, DataByte(deviceId),
            SysExByte::kEditorByte};
}

SysExBytes ModuleCommandPrefix(std::uint8_t deviceId, std::uint8_t command) {
    SysExBytes prefix = ModuleHeaderPrefix(deviceId);
    prefix.push_back(DataByte(command));
    return prefix;
}

SysExBytes ParameterValueReplyPrefix(std::uint8_t deviceId) {
    SysExBytes prefix = ModuleCommandPrefix(deviceId, ProteusCommand::kParameterValue);
    // The count of 14-bit words in a one-parameter value reply: its id and its value.
    prefix.push_back(0x02);
    return prefix;
}

SysExBytes ScreenDumpReplyPrefix(std::uint8_t deviceId) {
    SysExBytes prefix = ModuleCommandPrefix(deviceId, ProteusCommand::kScreenDumpReply);
    prefix.push_back(0x01);
    return prefix;
}

namespace {

bool IsPresetSection(int subCode) {
    return subCode >= PresetDumpSubCode::kFirstPresetSection &&
           subCode <= PresetDumpSubCode::kLastPresetSection;
}

bool IsLayerSection(int subCode) {
    return subCode >= PresetDumpSubCode::kFirstLayerSection &&
           subCode <= PresetDumpSubCode::kLastLayerSection;
}

void AppendValue14(SysExBytes& bytes, int value) {
    const auto encoded = EncodeValue14(value);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
}

}  // namespace

SysExBytes PresetSectionReplyPrefix(std::uint8_t deviceId, int subCode) {
    SysExBytes prefix = ModuleCommandPrefix(deviceId, ProteusCommand::kPresetDump);
    // A sub-code outside both section ranges is written as 0 rather than as its masked value.
    prefix.push_back(IsPresetSection(subCode) || IsLayerSection(subCode) ? DataByte(subCode)
                                                                         : std::uint8_t{0});
    return prefix;
}

SysExBytes PresetSectionReplyPrefix(std::uint8_t deviceId, int subCode, std::int32_t preset,
                                    int layer) {
    SysExBytes prefix = PresetSectionReplyPrefix(deviceId, subCode);
    // For example sub-code 0x21, preset 300 and layer 1 append 2C 02 01 00, as 300 is 2 * 128 +
    // 44.
    if (IsPresetSection(subCode) || IsLayerSection(subCode)) {
        AppendValue14(prefix, preset);
    }
    if (IsLayerSection(subCode)) {
        AppendValue14(prefix, layer);
    }
    return prefix;
}

SysExBytes ArpDumpReplyPrefix(std::uint8_t deviceId, std::int32_t arp) {
    SysExBytes prefix = ModuleCommandPrefix(deviceId, ProteusCommand::kArpDump);
    // A negative arp number is written as value + 16384, just as EncodeValue14 writes it into the
    // request.
    AppendValue14(prefix, arp);
    return prefix;
}

SysExBytes IdentityReplyPrefix(std::uint8_t deviceId) {
    return {SysExByte::kStart, SysExByte::kUniversalNonRealTime, DataByte(deviceId),
            SysExByte::kGeneralInformation, SysExByte::kIdentityReply};
}

SysExBytes TuningDumpReplyPrefix(std::uint8_t deviceId) {
    return {SysExByte::kStart, SysExByte::kUniversalNonRealTime, DataByte(deviceId),
            SysExByte::kMidiTuning, SysExByte::kBulkTuningDump};
}

SysExBytes TuningDumpReplyPrefix(std::uint8_t deviceId, int program) {
    SysExBytes prefix = TuningDumpReplyPrefix(deviceId);
    // The program keeps its low seven bits, as in the request.
    prefix.push_back(DataByte(program));
    return prefix;
}

}  // namespace tonarch
