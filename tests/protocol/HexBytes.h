/*
 * Test helpers that convert between hex text and byte vectors, so expected messages can be written
 * and compared as readable text.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Format.h"

namespace tonarch::test {

// "F0 18 0F" -> {0xF0, 0x18, 0x0F}; pairs of hex digits, spaces ignored.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // high holds the first digit of a pair until its partner arrives; -1 means no digit is
    // pending.
    int high = -1;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        // Any non-hex character is skipped, not just spaces, and a final unpaired digit is
        // dropped.
        if (digit < 0) {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// Gives two upper-case digits per byte with single spaces between, and an empty string for no
// bytes. So ToHex(Hex(s)) puts hex text into one fixed form.
inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += Format("%02X", byte);
    }
    return text;
}

}  // namespace tonarch::test
