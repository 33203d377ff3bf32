#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// Decoders of the messages a module sends. Each takes the bytes of one message (bytes after its
// closing 0xF7 are ignored) and gives its fields, or nothing when the bytes are not that
// message: another message, an incomplete one (no 0xF7), or one that ends before the fields the
// decoder needs. None reads past the closing 0xF7. The device id is not checked here; callers
// compare it with ReadModuleHeader or the reply prefix.

// F0 7E dd 06 02 mm ff ff gg gg rr rr rr rr F7, any device id; only at its full length.
std::optional<IdentityInfo> DecodeIdentityReply(std::span<const std::uint8_t> message);
// H 01 02 ii ii vv vv F7: the first (or only) id and value.
std::optional<ParameterPair> DecodeParameterValueReply(std::span<const std::uint8_t> message);
std::optional<ParameterRange> DecodeMinMaxReply(std::span<const std::uint8_t> message);
// Records that do not fit before the closing byte are left out and the result is marked
// truncated; records closer together than their 6 bytes make the reply invalid.
std::optional<HardwareConfigReply> DecodeHardwareConfigReply(std::span<const std::uint8_t> message);
// The kind, number and SIMM id must be there; the name is what arrived of its 16 characters,
// with trailing spaces removed.
std::optional<ObjectName> DecodeNameReply(std::span<const std::uint8_t> message);
// Only at its full length.
std::optional<ErrorReply> DecodeErrorReply(std::span<const std::uint8_t> message);
// The display bytes after H 1A 01, without the closing byte.
std::optional<SysExBytes> DecodeScreenDumpReply(std::span<const std::uint8_t> message);
// Also decodes the handshakes the editor sends. An ACK or NAK without a packet number gives no
// packet.
std::optional<HandshakeMessage> DecodeHandshake(std::span<const std::uint8_t> message);
// H 40 20 bb bb st F7: the module's echo of a button message (and the message itself).
std::optional<ButtonEvent> DecodeButtonEcho(std::span<const std::uint8_t> message);
// Only at its full 519 bytes.
std::optional<BankMap> DecodeBankMap(std::span<const std::uint8_t> message);
// Arp number, step sizes, loop point and the 12-character name (trailing spaces removed).
std::optional<ArpDumpHeader> DecodeArpDumpHeader(std::span<const std::uint8_t> message);
// The whole pattern: only when every step value and the trailing field arrived.
std::optional<ArpDumpContents> DecodeArpDump(std::span<const std::uint8_t> message);

}  // namespace tonarch
