#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonarch {

// How many bytes a short message with this status byte has on the wire: 1, 2 or 3; 0 for a byte
// that cannot start a short message (a data byte, 0xF0 or 0xF7).
std::size_t ShortMessageLength(std::uint8_t status);

// Status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1 = 0, std::uint8_t data2 = 0);

// The wire bytes of a packed short message; empty when its status byte is not a short message's.
std::vector<std::uint8_t> ShortMessageBytes(std::uint32_t packed);

// Packs the first bytes of a short message from the wire (missing data bytes are 0).
std::uint32_t PackShortMessageBytes(const std::uint8_t* bytes, std::size_t count);

}  // namespace tonarch
