#pragma once

#include <cstdint>
#include <string>

namespace tonarch {

// The level-4 log text of a short message sent on port "A" (the module's) or "B"; empty for a
// word whose status byte is a data byte.
std::string DescribeShortMessage(std::uint32_t message, const char* portLetter);

}  // namespace tonarch
