#pragma once

#include <cstdint>

namespace tonarch {

class GlobalConfigurations;

// The colours the user interface draws with, each 0x00BBGGRR, from the options
// ConfigBackgroundColour to ConfigFocusColour.
struct ColourScheme {
    std::uint32_t background = 0;
    std::uint32_t foreground = 0;
    std::uint32_t group = 0;
    std::uint32_t highlight = 0;
    std::uint32_t shadow = 0;
    std::uint32_t disabled = 0;
    std::uint32_t foregroundPressed = 0;
    std::uint32_t backgroundPressed = 0;
    std::uint32_t focus = 0;

    bool operator==(const ColourScheme&) const = default;
};

// Reads the nine colour options. The byte above blue means nothing in a colour, so it is dropped.
ColourScheme ReadColourScheme(GlobalConfigurations& configurations);

}  // namespace tonarch
