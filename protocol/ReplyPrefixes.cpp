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
    prefix.push_back(0x02);
    return prefix;
}

SysExBytes ScreenDumpReplyPrefix(std::uint8_t deviceId) {
    SysExBytes prefix = ModuleCommandPrefix(deviceId, ProteusCommand::kScreenDumpReply);
    prefix.push_back(0x01);
    return prefix;
}

SysExBytes PresetSectionReplyPrefix(std::uint8_t deviceId, int subCode) {
    const bool presetSection = subCode >= PresetDumpSubCode::kFirstPresetSection &&
                               subCode <= PresetDumpSubCode::kLastPresetSection;
    const bool layerSection = subCode >= PresetDumpSubCode::kFirstLayerSection &&
                              subCode <= PresetDumpSubCode::kLastLayerSection;
    SysExBytes prefix = ModuleCommandPrefix(deviceId, ProteusCommand::kPresetDump);
    prefix.push_back(presetSection || layerSection ? DataByte(subCode) : std::uint8_t{0});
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

}  // namespace tonarch
