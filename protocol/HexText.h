#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tonarch {

// Bytes as upper-case hexadecimal pairs separated by blanks: "F0 7E 00 06 01 F7".
std::string HexText(std::span<const std::uint8_t> bytes);

}  // namespace tonarch
