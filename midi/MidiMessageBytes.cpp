/*
 * Converts MIDI short messages between wire bytes and a 32-bit packed form that holds the status
 * in the low byte. ShortMessageLength decides how many bytes belong to a status, ShortMessageBytes
 * uses it to unpack only those, and PackShortMessageBytes takes at most three bytes from the wire.
 */
#include "midi/MidiMessageBytes.h"

namespace tonarch {

std::size_t ShortMessageLength(std::uint8_t status) {
    if (status < 0x80) {
        return 0;
    }
    if (status < 0xF0) {
        const std::uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte: for example 0xC5
        // masks to 0xC0 and gives 2, while 0x93 masks to 0x90 and gives 3.
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
        case 0xF0:
        case 0xF7:
            return 0;
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        default:
            // Any other status of 0xF4 or above counts as a lone status byte.
            return 1;
    }
}

std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(data1) << 8) |
           (static_cast<std::uint32_t>(data2) << 16);
}

std::vector<std::uint8_t> ShortMessageBytes(std::uint32_t packed) {
    const auto status = static_cast<std::uint8_t>(packed & 0xFF);
    const std::size_t length = ShortMessageLength(status);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Byte i sits at bits 8*i, so packed 0x00407C90 (status 0x90, length 3) comes out as 90 7C
        // 40, and a packed value with a data byte in its low byte comes out empty.
        bytes.push_back(static_cast<std::uint8_t>((packed >> (8 * i)) & 0xFF));
    }
    return bytes;
}

std::uint32_t PackShortMessageBytes(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t packed = 0;
    // Bytes past the third are ignored, and a count of 0 reads nothing and returns 0.
    for (std::size_t i = 0; i < count && i < 3; ++i) {
        packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return packed;
}

}  // namespace tonarch
