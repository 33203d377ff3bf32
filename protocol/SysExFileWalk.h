#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tonarch {

// Damage found in a file of SysEx messages; the values are the texts of the questions asked.
enum class SysExDamage {
    kIncomplete = 253,       // the file ends inside a message
    kEndWithoutStart = 254,  // a 0xF7 outside a message
    kStartWithoutEnd = 255,  // a 0xF0 inside a message
};

struct SysExFileMessage {
    std::size_t offset = 0;
    std::size_t length = 0;  // from 0xF0 through 0xF7
    bool operator==(const SysExFileMessage&) const = default;
};

struct SysExFileDamage {
    SysExDamage kind = SysExDamage::kIncomplete;
    std::size_t offset = 0;  // the byte that shows it (the file's length for kIncomplete)
    bool operator==(const SysExFileDamage&) const = default;
};

// The complete messages of a file and its damage, both in file order. Bytes outside messages
// are skipped; a message cut by a new 0xF0 and the tail of a file that ends inside a message are
// left out. Reads nothing outside bytes.
struct SysExFileLayout {
    std::vector<SysExFileMessage> messages;
    std::vector<SysExFileDamage> damage;
};
SysExFileLayout WalkSysExFile(std::span<const std::uint8_t> bytes);

// The messages that end before offset: what a read keeps when it stops at damage there.
std::vector<SysExFileMessage> MessagesBefore(const SysExFileLayout& layout, std::size_t offset);

}  // namespace tonarch
