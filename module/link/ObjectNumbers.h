#pragma once

#include <cstdint>
#include <string>

#include "platform/text/Format.h"

namespace tonarch {

// The object number the module reads as its edit buffer, where a preset or arp number is asked for.
inline constexpr std::int32_t kEditBuffer = -1;
// The setup number the module reads as its current setup.
inline constexpr std::int32_t kCurrentSetup = -1;
// The layers of one preset.
inline constexpr int kLayersPerPreset = 4;

// "bank:place" of an object number, for example 130 is "1:002".
inline std::string FormatObjectNumber(std::int32_t number) {
    return Format("%d:%03d", number / 128, number % 128);
}

}  // namespace tonarch
