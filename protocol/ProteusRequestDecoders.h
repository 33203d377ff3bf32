#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// Decoders of the messages the editor sends, for the virtual module. ReadModuleHeader
// (SysExFraming.h) tells the device id and command of a module message; these decode the fields
// of one command. Like the reply decoders they take one message, need it complete, never read
// past its closing 0xF7 and give nothing when the fields are not all there. Requests without
// fields (hardware configuration, bank map, setup dump, screen dump, randomise) need only the
// command.

// F0 7E dd 06 01 F7: the device id asked for (0x7F: every device).
std::optional<std::uint8_t> DecodeIdentityRequest(std::span<const std::uint8_t> message);
std::optional<TuningDumpRequest> DecodeTuningDumpRequest(std::span<const std::uint8_t> message);
// Only when every announced change arrived.
std::optional<SingleNoteTuning> DecodeSingleNoteTuningChange(std::span<const std::uint8_t> message);

// Every id/value pair of an edit message; the count byte must be even and not 0, and every pair
// it announces must be there.
std::optional<std::vector<ParameterPair>> DecodeParameterEdits(
    std::span<const std::uint8_t> message);
// The parameter id of a value request.
std::optional<int> DecodeParameterRequest(std::span<const std::uint8_t> message);
// The parameter id of a min/max request.
std::optional<int> DecodeMinMaxRequest(std::span<const std::uint8_t> message);
std::optional<NameRequest> DecodeNameRequest(std::span<const std::uint8_t> message);
// The layer is read only from sub-code 0x20 on (0 below).
std::optional<PresetDumpRequest> DecodePresetDumpRequest(std::span<const std::uint8_t> message);
std::optional<ArpDumpRequest> DecodeArpDumpRequest(std::span<const std::uint8_t> message);

std::optional<PresetCopy> DecodePresetCopy(std::span<const std::uint8_t> message);
std::optional<LayerCopy> DecodeLayerCopy(std::span<const std::uint8_t> message);
std::optional<ArpCopy> DecodeArpCopy(std::span<const std::uint8_t> message);
std::optional<SetupCopy> DecodeSetupCopy(std::span<const std::uint8_t> message);

// Open session, close session or a button press or release.
std::optional<RemoteControlRequest> DecodeRemoteControl(std::span<const std::uint8_t> message);

}  // namespace tonarch
