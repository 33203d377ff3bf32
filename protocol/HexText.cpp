/*
 * Formats bytes as two upper-case hex digits each, separated by blanks; an empty span gives an
 * empty string.
 */
#include "protocol/HexText.h"

namespace tonarch {

std::string HexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // No blank goes before the first pair.
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace tonarch
