#pragma once

#include <cstdint>

namespace tonarch {

// The object number the module reads as its edit buffer, where a preset or arp number is asked for.
inline constexpr std::int32_t kEditBuffer = -1;
// The setup number the module reads as its current setup.
inline constexpr std::int32_t kCurrentSetup = -1;
// The layers of one preset.
inline constexpr int kLayersPerPreset = 4;

}  // namespace tonarch
