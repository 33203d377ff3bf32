#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// The About box's title.
inline constexpr const char* kAboutTitle = "About Tonarch";

// The processor the program was built for, as the compiler targets it ("x86_64", "aarch64").
std::string_view BuildArchitecture();

// The About box's version line: "Tonarch %s Version: %d.%d.%d" with the architecture and the
// build's version.
std::string AboutVersionLine(std::string_view architecture);

// The line about the module: "Module Emu <name>, OS Version <version>".
std::string AboutModuleLine(std::string_view moduleName, std::string_view osVersion);

// The module's capabilities, one line per bit of the capability word, or the single line
// "Module is untested for capabilities" while the word says they were never tested.
std::vector<std::string> AboutCapabilityLines(std::uint32_t capabilities);

}  // namespace tonarch
