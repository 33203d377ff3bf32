#pragma once

#include <cstdint>
#include <string>

namespace tonarch {

// One range of MIDI keys (0 to 127, low <= high) with the name of what it plays.
struct KeyRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::string name;

    bool operator==(const KeyRange&) const = default;
};

}  // namespace tonarch
