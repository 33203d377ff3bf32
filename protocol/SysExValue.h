#pragma once

#include <array>
#include <cstdint>

namespace tonarch {

// Numbers in the module's messages travel as 14-bit values in two data bytes, low seven bits
// first. Negative values are sent as value + 16384, which is the same as keeping the low 14 bits
// of the two's complement; a value outside -8192..16383 is cut to its low 14 bits so that neither
// byte can ever reach 0x80 and end the message early.
constexpr std::array<std::uint8_t, 2> EncodeValue14(int value) {
    const unsigned bits = static_cast<unsigned>(value) & 0x3FFFu;
    return {static_cast<std::uint8_t>(bits & 0x7Fu), static_cast<std::uint8_t>(bits >> 7)};
}

// Every decoded number is signed: above 8191 it wraps to the negative range, so 8192 comes back
// as -8192. The high bit of each byte is ignored, so a damaged byte cannot widen the value.
constexpr int DecodeValue14(std::uint8_t lsb, std::uint8_t msb) {
    const int value = (lsb & 0x7F) + 128 * (msb & 0x7F);
    return value > 8191 ? value - 16384 : value;
}

// A field of one data byte keeps its low seven bits.
constexpr std::uint8_t DataByte(int value) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0x7Fu);
}

}  // namespace tonarch
