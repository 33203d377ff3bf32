#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/ProteusMessages.h"

namespace tonarch {

// Appends the fields of one SysEx message in wire order. Every byte it writes between 0xF0 and
// 0xF7 is a data byte (below 0x80), whatever the values it is given.
class SysExWriter {
public:
    // F0 18 0F dd 55 command.
    static SysExWriter ModuleMessage(std::uint8_t deviceId, std::uint8_t command);
    // F0 kind dd subId1 subId2, kind being 0x7E (non-real-time) or 0x7F (real-time).
    static SysExWriter UniversalMessage(std::uint8_t kind, std::uint8_t deviceId,
                                        std::uint8_t subId1, std::uint8_t subId2);

    // One data byte: the low seven bits of value.
    SysExWriter& Byte(int value);
    SysExWriter& Value14(int value);
    // Each byte masked to seven bits.
    SysExWriter& Bytes(std::span<const std::uint8_t> bytes);
    // A name of exactly width characters: converted to Windows-1252, cut or padded with spaces.
    // The module's names are 7-bit text, so a character without a 7-bit byte is sent as '?'.
    SysExWriter& Text(std::string_view utf8, std::size_t width);

    // Appends 0xF7 and hands the message over; the writer is empty afterwards.
    SysExBytes Finish();

private:
    SysExBytes bytes_;
};

}  // namespace tonarch
