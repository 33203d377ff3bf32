/*
 * Decodes the requests an editor sends to the virtual module, mirroring the request builders field
 * by field. Each decoder opens the message with OpenUniversalMessage or OpenModuleMessage, which
 * check the header bytes and a length and give a field reader. It then reads single bytes and
 * two-byte values at fixed positions counted from 0xF0. Variable-length messages read a count
 * first and confirm with Has that every announced byte is present before reading any. The copy
 * decoders accept a range of commands, so they read the header first to learn which one arrived.
 */
#include "protocol/ProteusRequestDecoders.h"

#include <cstddef>

#include "protocol/ProteusReplies.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExFraming.h"

namespace tonarch {
namespace {

// Positions in a module message (from 0 at 0xF0): the command is byte 5, its data starts at 6.
constexpr std::size_t kRequestData = 6;
// Positions in a universal message: F0 kind dd subId1 subId2, data from 5.
constexpr std::size_t kUniversalData = 5;
constexpr std::size_t kUniversalDeviceId = 2;

// The preset copy commands form one contiguous range, so any command from kCopyPreset through
// kCopyPresetLink is accepted.
bool IsPresetCopyCommand(std::uint8_t command) {
    return command >= ProteusCommand::kCopyPreset && command <= ProteusCommand::kCopyPresetLink;
}

// The layer copy commands likewise run from kCopyLayer through kCopyLayerCords inclusive.
bool IsLayerCopyCommand(std::uint8_t command) {
    return command >= ProteusCommand::kCopyLayer && command <= ProteusCommand::kCopyLayerCords;
}

}  // namespace

std::optional<std::uint8_t> DecodeIdentityRequest(std::span<const std::uint8_t> message) {
    const auto fields = OpenUniversalMessage(
        message, SysExByte::kUniversalNonRealTime, SysExByte::kGeneralInformation,
        SysExByte::kIdentityRequest, MessageLength::kIdentityRequest);
    if (!fields) {
        return std::nullopt;
    }
    return fields->Byte(kUniversalDeviceId);
}

std::optional<TuningDumpRequest> DecodeTuningDumpRequest(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenUniversalMessage(message, SysExByte::kUniversalNonRealTime, SysExByte::kMidiTuning,
                             SysExByte::kBulkTuningDumpRequest, MessageLength::kTuningDumpRequest);
    if (!fields) {
        return std::nullopt;
    }
    // The device id is followed by the tuning program byte at position 5.
    return TuningDumpRequest{fields->Byte(kUniversalDeviceId), fields->Byte(kUniversalData)};
}

std::optional<SingleNoteTuning> DecodeSingleNoteTuningChange(
    std::span<const std::uint8_t> message) {
    // F0 7F dd 08 02 tt nn, then nn changes of four bytes.
    constexpr std::size_t kChanges = kUniversalData + 2;
    constexpr std::size_t kChangeLength = 4;
    // The length passed stops one byte past the count, so the changes are not yet known to be
    // there; Has checks them against the count next.
    const auto fields =
        OpenUniversalMessage(message, SysExByte::kUniversalRealTime, SysExByte::kMidiTuning,
                             SysExByte::kSingleNoteTuningChange, kChanges + 1);
    if (!fields) {
        return std::nullopt;
    }
    const std::size_t count = fields->Byte(kUniversalData + 1);
    // Example: a count of 2 needs 8 bytes from position 7, so the changes start at 7 and 11.
    if (!fields->Has(kChanges, count * kChangeLength)) {
        return std::nullopt;
    }
    SingleNoteTuning tuning;
    tuning.deviceId = fields->Byte(kUniversalDeviceId);
    tuning.program = fields->Byte(kUniversalData);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t pos = kChanges + i * kChangeLength;
        // Each change is key, semitone and two fraction bytes, copied as they arrived without
        // range checks.
        tuning.changes.push_back({fields->Byte(pos), fields->Byte(pos + 1), fields->Byte(pos + 2),
                                  fields->Byte(pos + 3)});
    }
    return tuning;
}

std::optional<std::vector<ParameterPair>> DecodeParameterEdits(
    std::span<const std::uint8_t> message) {
    // H 01 nn, then nn 14-bit words: id and value of each pair.
    constexpr std::size_t kPairs = kRequestData + 1;
    constexpr std::size_t kPairLength = 4;
    const auto fields = OpenModuleMessage(message, ProteusCommand::kParameterValue, kPairs + 1);
    if (!fields) {
        return std::nullopt;
    }
    // The count byte counts 14-bit words, two for each pair, not pairs.
    const std::size_t words = fields->Byte(kRequestData);
    const std::size_t pairCount = words / 2;
    // Example: a count of 4 gives 2 pairs needing 8 bytes from position 7, with ids at 7 and 11
    // and values at 9 and 13. An odd count would leave half a pair and 0 carries nothing, so both
    // are refused.
    if (words == 0 || words % 2 != 0 || !fields->Has(kPairs, pairCount * kPairLength)) {
        return std::nullopt;
    }
    std::vector<ParameterPair> pairs;
    pairs.reserve(pairCount);
    for (std::size_t i = 0; i < pairCount; ++i) {
        const std::size_t pos = kPairs + i * kPairLength;
        pairs.push_back({fields->Value14(pos), fields->Value14(pos + 2)});
    }
    return pairs;
}

std::optional<int> DecodeParameterRequest(std::span<const std::uint8_t> message) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kParameterRequestMessage,
                                          MessageLength::kParameterRequest);
    // The byte before the id must be 1, the byte BuildParameterRequest writes; any other value is
    // not this request.
    if (!fields || fields->Byte(kRequestData) != 1) {
        return std::nullopt;
    }
    return fields->Value14(kRequestData + 1);
}

std::optional<int> DecodeMinMaxRequest(std::span<const std::uint8_t> message) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kParameterMinMaxRequest,
                                          MessageLength::kMinMaxRequest);
    if (!fields) {
        return std::nullopt;
    }
    return fields->Value14(kRequestData);
}

std::optional<NameRequest> DecodeNameRequest(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kNameRequest, MessageLength::kNameRequest);
    if (!fields) {
        return std::nullopt;
    }
    // The kind is one byte at 6, followed by the number at 7 and the SIMM id at 9, two bytes each,
    // in BuildNameRequest's order.
    return NameRequest{fields->Byte(kRequestData), fields->Value14(kRequestData + 1),
                       fields->Value14(kRequestData + 3)};
}

std::optional<PresetDumpRequest> DecodePresetDumpRequest(std::span<const std::uint8_t> message) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kPresetDumpRequest,
                                          MessageLength::kPresetDumpRequest);
    if (!fields) {
        return std::nullopt;
    }
    PresetDumpRequest request;
    request.subCode = fields->Byte(kRequestData);
    request.preset = fields->Value14(kRequestData + 1);
    // Without a layer the SIMM id follows the preset at 9, and the length checked when opening
    // covers this shorter form.
    if (!PresetDumpRequestCarriesLayer(request.subCode)) {
        request.simmId = fields->Value14(kRequestData + 3);
        return request;
    }
    // With a layer the SIMM id moves to 11, so its two bytes are checked before reading. In the
    // shorter form, layer keeps its default.
    if (!fields->Has(kRequestData + 5, 2)) {
        return std::nullopt;
    }
    request.layer = fields->Value14(kRequestData + 3);
    request.simmId = fields->Value14(kRequestData + 5);
    return request;
}

std::optional<ArpDumpRequest> DecodeArpDumpRequest(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kArpDumpRequest, MessageLength::kArpDumpRequest);
    if (!fields) {
        return std::nullopt;
    }
    // The arp number is at 6 and the SIMM id at 8.
    return ArpDumpRequest{fields->Value14(kRequestData), fields->Value14(kRequestData + 2)};
}

std::optional<PresetCopy> DecodePresetCopy(std::span<const std::uint8_t> message) {
    const auto header = ReadModuleHeader(message);
    if (!header || !IsPresetCopyCommand(header->command)) {
        return std::nullopt;
    }
    const auto fields = OpenModuleMessage(message, header->command, MessageLength::kPresetCopy);
    if (!fields) {
        return std::nullopt;
    }
    // The command is kept so the caller knows which preset copy arrived. The fields are source,
    // destination and source ROM id, in the order BuildPresetCopy writes them.
    return PresetCopy{header->command, fields->Value14(kRequestData),
                      fields->Value14(kRequestData + 2), fields->Value14(kRequestData + 4)};
}

std::optional<LayerCopy> DecodeLayerCopy(std::span<const std::uint8_t> message) {
    const auto header = ReadModuleHeader(message);
    if (!header || !IsLayerCopyCommand(header->command)) {
        return std::nullopt;
    }
    const auto fields = OpenModuleMessage(message, header->command, MessageLength::kLayerCopy);
    if (!fields) {
        return std::nullopt;
    }
    // Source, source layer, destination, destination layer and source ROM id, two bytes each from
    // position 6.
    return LayerCopy{header->command,
                     fields->Value14(kRequestData),
                     fields->Value14(kRequestData + 2),
                     fields->Value14(kRequestData + 4),
                     fields->Value14(kRequestData + 6),
                     fields->Value14(kRequestData + 8)};
}

std::optional<ArpCopy> DecodeArpCopy(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kCopyArp, MessageLength::kArpCopy);
    if (!fields) {
        return std::nullopt;
    }
    // Source, destination and source ROM id; a setup copy, below, has no ROM id.
    return ArpCopy{fields->Value14(kRequestData), fields->Value14(kRequestData + 2),
                   fields->Value14(kRequestData + 4)};
}

std::optional<SetupCopy> DecodeSetupCopy(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kCopySetup, MessageLength::kSetupCopy);
    if (!fields) {
        return std::nullopt;
    }
    return SetupCopy{fields->Value14(kRequestData), fields->Value14(kRequestData + 2)};
}

std::optional<RemoteControlRequest> DecodeRemoteControl(std::span<const std::uint8_t> message) {
    const auto fields =
        OpenModuleMessage(message, ProteusCommand::kRemoteControl, MessageLength::kSession);
    if (!fields) {
        return std::nullopt;
    }
    using Action = RemoteControlRequest::Action;
    // The sub-code at position 6 picks the action; the session codes need no further fields.
    switch (fields->Byte(kRequestData)) {
        case RemoteControlCode::kOpenSession:
            return RemoteControlRequest{Action::kOpenSession, {}};
        case RemoteControlCode::kCloseSession:
            return RemoteControlRequest{Action::kCloseSession, {}};
        case RemoteControlCode::kButton: {
            // A button message has the same layout as the module's echo, so DecodeButtonEcho reads
            // its button and state. A message too short for them gives nothing rather than a
            // partial event.
            const auto button = DecodeButtonEcho(message);
            if (!button) {
                return std::nullopt;
            }
            return RemoteControlRequest{Action::kButton, *button};
        }
        // Any other sub-code gives nothing, even though the message opened as a remote control
        // command.
        default:
            return std::nullopt;
    }
}

}  // namespace tonarch
