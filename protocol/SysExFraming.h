#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// One message at the start of a buffer of MIDI bytes.
struct MessageSpan {
    std::size_t length = 0;
    bool complete = false;
    bool operator==(const MessageSpan&) const = default;
};

// A message starting with 0xF0 runs to and including the first 0xF7; without one it runs to the
// end of the bytes and is incomplete. Any other first byte has the fixed length of the MIDI
// rule (data bytes 1; 0x80-0xBF 3; 0xC0-0xDF 2; 0xE0-0xEF 3; 0xF1 2; 0xF2 3; 0xF3 2; 0xF4-0xFF
// 1), cut to the bytes given, and is incomplete when cut. Empty bytes give length 0, so a walk
// stops there; any other input gives at least 1, so a walk always advances.
MessageSpan NextMessage(std::span<const std::uint8_t> bytes);

// The SysEx message at the start of bytes, up to and including its first 0xF7; nothing when the
// bytes do not start with 0xF0 or hold no 0xF7. Trailing bytes after the message are not part
// of it.
std::optional<std::span<const std::uint8_t>> CompleteSysEx(std::span<const std::uint8_t> bytes);

// Device ids a module answers to: 0 to 0x7E.
constexpr bool IsModuleDeviceId(std::uint8_t deviceId) {
    return deviceId < kBroadcastDeviceId;
}

// Device id and command of a complete module message (F0 18 0F dd 55 cc ... F7).
std::optional<ModuleHeader> ReadModuleHeader(std::span<const std::uint8_t> bytes);

// Whether message begins as a module message of this command does (F0 18 0F dd 55 command),
// with at least one byte after the command; the rest of it is not looked at.
constexpr bool IsModuleCommand(std::span<const std::uint8_t> message, std::uint8_t command) {
    return message.size() > 6 && message[0] == SysExByte::kStart &&
           message[1] == SysExByte::kManufacturer && message[2] == SysExByte::kFamily &&
           message[4] == SysExByte::kEditorByte && message[5] == command;
}

// True when message starts with prefix; a message shorter than the prefix never matches.
bool StartsWithPrefix(std::span<const std::uint8_t> message, std::span<const std::uint8_t> prefix);

// What a wait keeps of a matched reply: the bytes after the prefix, at most capacity of them;
// empty (never a negative count) when the message is not longer than the prefix.
std::span<const std::uint8_t> BytesAfterPrefix(std::span<const std::uint8_t> message,
                                               std::size_t prefixLength, std::size_t capacity);

// A stored dump is sent again to the current module: byte 3 of a module message (F0 18 0F ..)
// or byte 2 of a universal message (F0 7E .. or F0 7F ..) becomes deviceId. Anything else, or a
// message too short to hold that byte, is left untouched and gives false, as does a device id
// of 0x7F or above (only the identity request is broadcast).
bool RestampDeviceId(std::span<std::uint8_t> message, std::uint8_t deviceId);

}  // namespace tonarch
