#pragma once

#include <cstdint>
#include <string_view>

namespace tonarch {

// The program's version, 1.42. The settings and the description file of the options carry it as
// major × 65536 + minor.
inline constexpr std::uint32_t kVersionMajor = 1;
inline constexpr std::uint32_t kVersionMinor = 42;
inline constexpr std::uint32_t kVersionNumber = (kVersionMajor << 16) | kVersionMinor;

// The version of the build and of the package, "1.42.0": the program's version and a patch level.
std::string_view ProgramVersionText();

}  // namespace tonarch
