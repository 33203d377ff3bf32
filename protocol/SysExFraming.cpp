/*
 * Splits MIDI bytes into messages and checks SysEx framing. NextMessage measures one message at
 * the start of a buffer. CompleteSysEx uses it to cut out a SysEx message, and ReadModuleHeader
 * builds on that to check a module header. The remaining helpers match reply prefixes, take the
 * bytes after them, and rewrite the device id of a stored message in place.
 */
#include "protocol/SysExFraming.h"

#include <algorithm>

#include "midi/MidiMessageBytes.h"

namespace tonarch {
namespace {

// A byte that starts no short message (a stray data byte or end of SysEx) is a message of its
// own, one byte long, so that the reader moves past it.
std::size_t ShortMessageLengthOf(std::uint8_t first) {
    return std::max<std::size_t>(ShortMessageLength(first), 1);
}

constexpr std::size_t kModuleDeviceIdIndex = 3;
constexpr std::size_t kUniversalDeviceIdIndex = 2;

}  // namespace

MessageSpan NextMessage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return {};
    }
    if (bytes[0] == SysExByte::kStart) {
        // The search starts after the 0xF0, and a second 0xF0 before the first 0xF7 stays inside
        // the message.
        const auto end = std::find(bytes.begin() + 1, bytes.end(), SysExByte::kEnd);
        if (end == bytes.end()) {
            return {bytes.size(), false};
        }
        return {static_cast<std::size_t>(end - bytes.begin()) + 1, true};
    }
    const std::size_t length = ShortMessageLengthOf(bytes[0]);
    // For example 0x90 followed by only one byte gives length 2, incomplete.
    if (length > bytes.size()) {
        return {bytes.size(), false};
    }
    return {length, true};
}

std::optional<std::span<const std::uint8_t>> CompleteSysEx(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes[0] != SysExByte::kStart) {
        return std::nullopt;
    }
    const MessageSpan span = NextMessage(bytes);
    if (!span.complete) {
        return std::nullopt;
    }
    return bytes.first(span.length);
}

std::optional<ModuleHeader> ReadModuleHeader(std::span<const std::uint8_t> bytes) {
    const auto message = CompleteSysEx(bytes);
    // F0 18 0F dd 55 cc F7 is the shortest module message.
    if (!message || message->size() < 7) {
        return std::nullopt;
    }
    const auto& m = *message;
    // The size check above makes indices 1 to 5 valid; the device id and command must be data
    // bytes.
    if (m[1] != SysExByte::kManufacturer || m[2] != SysExByte::kFamily ||
        m[4] != SysExByte::kEditorByte || m[3] >= 0x80 || m[5] >= 0x80) {
        return std::nullopt;
    }
    return ModuleHeader{m[3], m[5]};
}

bool StartsWithPrefix(std::span<const std::uint8_t> message, std::span<const std::uint8_t> prefix) {
    return message.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), message.begin());
}

std::span<const std::uint8_t> BytesAfterPrefix(std::span<const std::uint8_t> message,
                                               std::size_t prefixLength, std::size_t capacity) {
    // A 7-byte message with a 7-byte prefix gives an empty span instead of subtracting past zero.
    if (message.size() <= prefixLength) {
        return {};
    }
    return message.subspan(prefixLength, std::min(message.size() - prefixLength, capacity));
}

bool RestampDeviceId(std::span<std::uint8_t> message, std::uint8_t deviceId) {
    if (!IsModuleDeviceId(deviceId) || message.size() < 3 || message[0] != SysExByte::kStart) {
        return false;
    }
    if (message[1] == SysExByte::kUniversalNonRealTime ||
        message[1] == SysExByte::kUniversalRealTime) {
        message[kUniversalDeviceIdIndex] = deviceId;
        return true;
    }
    if (message.size() > kModuleDeviceIdIndex && message[1] == SysExByte::kManufacturer &&
        message[2] == SysExByte::kFamily) {
        message[kModuleDeviceIdIndex] = deviceId;
        return true;
    }
    return false;
}

}  // namespace tonarch
