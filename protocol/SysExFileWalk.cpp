/*
 * Splits a file of SysEx messages into the offsets and lengths of its complete messages and
 * records where the framing breaks. MessagesBefore then keeps the messages that end before a given
 * damage offset.
 */
#include "protocol/SysExFileWalk.h"

#include "protocol/ProteusProtocol.h"

namespace tonarch {

SysExFileLayout WalkSysExFile(std::span<const std::uint8_t> bytes) {
    SysExFileLayout layout;
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == SysExByte::kStart) {
            // The open message is dropped and the new 0xF0 starts another one; the damage is
            // placed at the new 0xF0.
            if (inside) {
                layout.damage.push_back({SysExDamage::kStartWithoutEnd, i});
            }
            inside = true;
            start = i;
        } else if (byte == SysExByte::kEnd) {
            if (inside) {
                layout.messages.push_back({start, i - start + 1});
                inside = false;
            } else {
                layout.damage.push_back({SysExDamage::kEndWithoutStart, i});
            }
        }
    }
    if (inside) {
        layout.damage.push_back({SysExDamage::kIncomplete, bytes.size()});
    }
    return layout;
}

std::vector<SysExFileMessage> MessagesBefore(const SysExFileLayout& layout, std::size_t offset) {
    std::vector<SysExFileMessage> kept;
    for (const auto& message : layout.messages) {
        // A message at offset 10 of length 5 ends at byte 14 and is kept for an offset of 15 or
        // more.
        if (message.offset + message.length <= offset) {
            kept.push_back(message);
        }
    }
    return kept;
}

}  // namespace tonarch
