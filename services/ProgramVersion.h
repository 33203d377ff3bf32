#pragma once

#include <cstdint>

namespace tonarch {

// The program's version, 1.42. The settings and the description file of the options carry it as
// major × 65536 + minor.
inline constexpr std::uint32_t kVersionMajor = 1;
inline constexpr std::uint32_t kVersionMinor = 42;
inline constexpr std::uint32_t kVersionNumber = (kVersionMajor << 16) | kVersionMinor;

}  // namespace tonarch
