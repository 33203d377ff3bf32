/*
 * Builds each message the editor sends to a module, plus the parameter value, button and handshake
 * messages, which a module sends in the same form. Each builder checks the device id and any count
 * or command range, then writes a header with SysExWriter. It appends the fields in the order the
 * request decoders read them and closes with Finish. Builders hold no state and give nothing
 * rather than a partial message when a check fails; messages without fields share BuildBare.
 */
#include "protocol/ProteusRequests.h"

#include <algorithm>

#include "protocol/SysExFraming.h"
#include "protocol/SysExWriter.h"

namespace tonarch {
namespace {

// The change count goes out in one data byte, so it may not exceed 127.
constexpr std::size_t kMaxTuningChanges = 127;

// Key and semitone are clamped so an out-of-range note never becomes a byte above 127: -3 becomes
// 0 and 200 becomes 127.
int ClampToDataRange(int value) {
    return std::clamp(value, 0, 127);
}

// Writes only the header and the closing byte, for requests whose command says everything.
std::optional<SysExBytes> BuildBare(std::uint8_t deviceId, std::uint8_t command) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, command).Finish();
}

}  // namespace

std::optional<SysExBytes> BuildIdentityRequest(std::uint8_t deviceId) {
    // Unlike the other builders, this one allows the broadcast id, so one request can address
    // every device.
    if (deviceId > kBroadcastDeviceId) {
        return std::nullopt;
    }
    return SysExWriter::UniversalMessage(SysExByte::kUniversalNonRealTime, deviceId,
                                         SysExByte::kGeneralInformation,
                                         SysExByte::kIdentityRequest)
        .Finish();
}

std::optional<SysExBytes> BuildTuningDumpRequest(std::uint8_t deviceId, int program) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::UniversalMessage(SysExByte::kUniversalNonRealTime, deviceId,
                                         SysExByte::kMidiTuning, SysExByte::kBulkTuningDumpRequest)
        .Byte(program)
        .Finish();
}

std::optional<SysExBytes> BuildSingleNoteTuningChange(std::uint8_t deviceId, int program,
                                                      std::span<const TuningChange> changes) {
    // Empty change lists are refused, along with lists too long for the count byte.
    if (!IsModuleDeviceId(deviceId) || changes.empty() || changes.size() > kMaxTuningChanges) {
        return std::nullopt;
    }
    SysExWriter writer =
        SysExWriter::UniversalMessage(SysExByte::kUniversalRealTime, deviceId,
                                      SysExByte::kMidiTuning, SysExByte::kSingleNoteTuningChange);
    writer.Byte(program).Byte(static_cast<int>(changes.size()));
    for (const TuningChange& change : changes) {
        // Only key and semitone are clamped; the two fraction bytes go to the writer as given.
        writer.Byte(ClampToDataRange(change.key))
            .Byte(ClampToDataRange(change.semitone))
            .Byte(change.fractionHigh)
            .Byte(change.fractionLow);
    }
    return writer.Finish();
}

std::optional<SysExBytes> BuildParameterEdit(std::uint8_t deviceId, int id, int value) {
    const ParameterPair pair{id, value};
    // A single edit goes through the same path, so it becomes a message with a count of 2 words.
    return BuildParameterEdits(deviceId, std::span(&pair, 1));
}

std::optional<SysExBytes> BuildParameterEdits(std::uint8_t deviceId,
                                              std::span<const ParameterPair> pairs) {
    if (!IsModuleDeviceId(deviceId) || pairs.empty() ||
        pairs.size() > kMaxParameterPairsPerMessage) {
        return std::nullopt;
    }
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kParameterValue);
    // The count is in 14-bit words, two per pair: 3 pairs give 6, followed by 12 data bytes that
    // DecodeParameterEdits reads back as pairs.
    writer.Byte(static_cast<int>(2 * pairs.size()));
    for (const ParameterPair& pair : pairs) {
        writer.Value14(pair.id).Value14(pair.value);
    }
    return writer.Finish();
}

std::optional<SysExBytes> BuildParameterRequest(std::uint8_t deviceId, int id) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // The leading 1 is the byte DecodeParameterRequest requires before the id.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kParameterRequestMessage)
        .Byte(1)
        .Value14(id)
        .Finish();
}

std::optional<SysExBytes> BuildMinMaxRequest(std::uint8_t deviceId, int id) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kParameterMinMaxRequest)
        .Value14(id)
        .Finish();
}

std::optional<SysExBytes> BuildHardwareConfigRequest(std::uint8_t deviceId) {
    return BuildBare(deviceId, ProteusCommand::kHardwareConfigRequest);
}

std::optional<SysExBytes> BuildNameRequest(std::uint8_t deviceId, const NameRequest& request) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kNameRequest)
        .Byte(request.kind)
        .Value14(request.number)
        .Value14(request.simmId)
        .Finish();
}

std::optional<SysExBytes> BuildPresetDumpRequest(std::uint8_t deviceId,
                                                 const PresetDumpRequest& request) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kPresetDumpRequest);
    writer.Byte(request.subCode).Value14(request.preset);
    // The layer is written only for sub-codes that carry one, so the SIMM id lands two bytes later
    // in those messages. DecodePresetDumpRequest uses the same check to decide the layout.
    if (PresetDumpRequestCarriesLayer(request.subCode)) {
        writer.Value14(request.layer);
    }
    return writer.Value14(request.simmId).Finish();
}

std::optional<SysExBytes> BuildBankMapRequest(std::uint8_t deviceId) {
    return BuildBare(deviceId, ProteusCommand::kBankMapRequest);
}

std::optional<SysExBytes> BuildArpDumpRequest(std::uint8_t deviceId,
                                              const ArpDumpRequest& request) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kArpDumpRequest)
        .Value14(request.arp)
        .Value14(request.simmId)
        .Finish();
}

std::optional<SysExBytes> BuildScreenDumpRequest(std::uint8_t deviceId) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // The 1 after the command is part of the request; a reply from BuildScreenDumpReply likewise
    // starts its data with 1.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kScreenDumpRequest)
        .Byte(1)
        .Finish();
}

std::optional<SysExBytes> BuildSetupDumpRequest(std::uint8_t deviceId) {
    return BuildBare(deviceId, ProteusCommand::kSetupDumpRequest);
}

// The module expects the source first and the source's ROM id last: cc source destination rom.
std::optional<SysExBytes> BuildPresetCopy(std::uint8_t deviceId, const PresetCopy& copy) {
    // The command must be one of the preset copy commands, the same range DecodePresetCopy
    // accepts.
    if (!IsModuleDeviceId(deviceId) || copy.command < ProteusCommand::kCopyPreset ||
        copy.command > ProteusCommand::kCopyPresetLink) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, copy.command)
        .Value14(copy.source)
        .Value14(copy.destination)
        .Value14(copy.sourceRomId)
        .Finish();
}

// The module expects: cc source source-layer destination destination-layer rom.
std::optional<SysExBytes> BuildLayerCopy(std::uint8_t deviceId, const LayerCopy& copy) {
    // The same rule applies to layer copies, from kCopyLayer through kCopyLayerCords.
    if (!IsModuleDeviceId(deviceId) || copy.command < ProteusCommand::kCopyLayer ||
        copy.command > ProteusCommand::kCopyLayerCords) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, copy.command)
        .Value14(copy.source)
        .Value14(copy.sourceLayer)
        .Value14(copy.destination)
        .Value14(copy.destinationLayer)
        .Value14(copy.sourceRomId)
        .Finish();
}

// Like the preset copies, the module expects the source arp first and its ROM id last.
std::optional<SysExBytes> BuildArpCopy(std::uint8_t deviceId, const ArpCopy& copy) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // There is only one arp copy command, so no range check is needed.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kCopyArp)
        .Value14(copy.source)
        .Value14(copy.destination)
        .Value14(copy.sourceRomId)
        .Finish();
}

std::optional<SysExBytes> BuildSetupCopy(std::uint8_t deviceId, const SetupCopy& copy) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // Setup copies carry no ROM id, only source and destination.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kCopySetup)
        .Value14(copy.source)
        .Value14(copy.destination)
        .Finish();
}

std::optional<SysExBytes> BuildOpenSession(std::uint8_t deviceId) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // The open and close session messages differ only in the one code byte that
    // DecodeRemoteControl switches on.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kRemoteControl)
        .Byte(RemoteControlCode::kOpenSession)
        .Finish();
}

std::optional<SysExBytes> BuildCloseSession(std::uint8_t deviceId) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kRemoteControl)
        .Byte(RemoteControlCode::kCloseSession)
        .Finish();
}

std::optional<SysExBytes> BuildButton(std::uint8_t deviceId, const ButtonEvent& button) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // Code, 14-bit button number, then 1 for pressed or 0 for released. This is the layout
    // DecodeButtonEcho reads, whether the editor sends it or the module echoes it.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kRemoteControl)
        .Byte(RemoteControlCode::kButton)
        .Value14(button.button)
        .Byte(button.pressed ? 1 : 0)
        .Finish();
}

std::optional<SysExBytes> BuildRandomise(std::uint8_t deviceId) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // Two fixed 14-bit fields follow the command. -1 is handed to Value14 as it is, and Value14's
    // encoding decides the bytes sent.
    return SysExWriter::ModuleMessage(deviceId, ProteusCommand::kRandomise)
        .Value14(-1)
        .Value14(0)
        .Finish();
}

// The module numbers its acknowledgements: ACK and NAK carry the 14-bit number of the packet
// they answer (the dump header is packet 0). CANCEL, WAIT and EOF are the bare command.
std::optional<SysExBytes> BuildHandshake(std::uint8_t deviceId, Handshake code, int packet) {
    if (!IsModuleDeviceId(deviceId)) {
        return std::nullopt;
    }
    // The handshake code itself is the command byte, so each Handshake value must equal its
    // command.
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, static_cast<std::uint8_t>(code));
    if (code == Handshake::kAck || code == Handshake::kNak) {
        writer.Value14(packet);
    }
    return writer.Finish();
}

}  // namespace tonarch
