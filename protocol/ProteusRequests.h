#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// Builders of the messages the editor sends to a module. Each gives the complete message from
// 0xF0 to 0xF7 addressed to deviceId, or nothing when it cannot be built: a device id of 0x7F
// or above (only the identity request may be broadcast), or fields that do not fit the message.
// Numbers are written as 14-bit values, single-byte fields keep their low seven bits.

// The 0x7F device id asks every device.
std::optional<SysExBytes> BuildIdentityRequest(std::uint8_t deviceId);
std::optional<SysExBytes> BuildTuningDumpRequest(std::uint8_t deviceId, int program);
// Keys and base semitones are limited to 0..127; at most 127 changes, at least one.
std::optional<SysExBytes> BuildSingleNoteTuningChange(std::uint8_t deviceId, int program,
                                                      std::span<const TuningChange> changes);

// The byte after the parameter-value command counts the 14-bit words that follow it: an edit of
// one parameter carries 2 (its id and its value), a value request 1 (the id alone). Several
// edits in one message therefore carry twice the number of id/value pairs, which limits a
// message to 63 pairs.
inline constexpr std::size_t kMaxParameterPairsPerMessage = 63;
std::optional<SysExBytes> BuildParameterEdit(std::uint8_t deviceId, int id, int value);
std::optional<SysExBytes> BuildParameterEdits(std::uint8_t deviceId,
                                              std::span<const ParameterPair> pairs);
std::optional<SysExBytes> BuildParameterRequest(std::uint8_t deviceId, int id);
std::optional<SysExBytes> BuildMinMaxRequest(std::uint8_t deviceId, int id);

std::optional<SysExBytes> BuildHardwareConfigRequest(std::uint8_t deviceId);
std::optional<SysExBytes> BuildNameRequest(std::uint8_t deviceId, const NameRequest& request);
// 12 bytes below sub-code 0x20; from 0x20 on 14 bytes, with the layer after the preset.
std::optional<SysExBytes> BuildPresetDumpRequest(std::uint8_t deviceId,
                                                 const PresetDumpRequest& request);
std::optional<SysExBytes> BuildBankMapRequest(std::uint8_t deviceId);
std::optional<SysExBytes> BuildArpDumpRequest(std::uint8_t deviceId, const ArpDumpRequest& request);
std::optional<SysExBytes> BuildScreenDumpRequest(std::uint8_t deviceId);
std::optional<SysExBytes> BuildSetupDumpRequest(std::uint8_t deviceId);

// copy.command must be 0x20-0x24.
std::optional<SysExBytes> BuildPresetCopy(std::uint8_t deviceId, const PresetCopy& copy);
// copy.command must be 0x25-0x2A.
std::optional<SysExBytes> BuildLayerCopy(std::uint8_t deviceId, const LayerCopy& copy);
std::optional<SysExBytes> BuildArpCopy(std::uint8_t deviceId, const ArpCopy& copy);
std::optional<SysExBytes> BuildSetupCopy(std::uint8_t deviceId, const SetupCopy& copy);

std::optional<SysExBytes> BuildOpenSession(std::uint8_t deviceId);
std::optional<SysExBytes> BuildCloseSession(std::uint8_t deviceId);
// The module answers a button message with the same bytes.
std::optional<SysExBytes> BuildButton(std::uint8_t deviceId, const ButtonEvent& button);
std::optional<SysExBytes> BuildRandomise(std::uint8_t deviceId);

// ACK and NAK carry the packet they answer; the other codes ignore packet.
std::optional<SysExBytes> BuildHandshake(std::uint8_t deviceId, Handshake code, int packet = 0);

}  // namespace tonarch
