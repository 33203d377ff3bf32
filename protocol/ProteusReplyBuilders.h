#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// Builders of the messages a module sends, for the virtual module. Like the request builders
// they give nothing for a device id of 0x7F or above (a module answers with its own id) or for
// fields that do not fit the message. The parameter value reply is BuildParameterEdit, the
// button echo BuildButton and the handshakes BuildHandshake (ProteusRequests.h): those messages
// look the same in both directions.

std::optional<SysExBytes> BuildIdentityReply(const IdentityInfo& identity);
std::optional<SysExBytes> BuildMinMaxReply(std::uint8_t deviceId, const ParameterRange& range);
// config.recordStride must be at least 6; bytes of a record beyond its three values are 0.
std::optional<SysExBytes> BuildHardwareConfigReply(std::uint8_t deviceId,
                                                   const HardwareConfigReply& config);
std::optional<SysExBytes> BuildNameReply(std::uint8_t deviceId, const ObjectName& name);
std::optional<SysExBytes> BuildErrorReply(std::uint8_t deviceId, const ErrorReply& error);
std::optional<SysExBytes> BuildScreenDumpReply(std::uint8_t deviceId,
                                               std::span<const std::uint8_t> display);
std::optional<SysExBytes> BuildBankMap(std::uint8_t deviceId, const BankMap& map);
// contents.steps must hold stepWidth * stepCount values.
std::optional<SysExBytes> BuildArpDump(std::uint8_t deviceId, const ArpDumpContents& contents);

// Any module message from its command and data bytes (each masked to seven bits), for the dumps
// whose inner layout belongs to their own code (preset and setup dumps).
std::optional<SysExBytes> BuildModuleMessage(std::uint8_t deviceId, std::uint8_t command,
                                             std::span<const std::uint8_t> data);

}  // namespace tonarch
