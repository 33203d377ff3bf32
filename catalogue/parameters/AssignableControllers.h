#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tonarch {

// One of the module's assignable real-time controllers: the master parameter whose value is the
// MIDI controller number it listens to, its letter as the module shows it, the name it goes by
// when the mappings give none, and whether only modules with 16 controllers (capability 0x0020)
// have it. The instrument definition export and the controller editor read the same table.
struct AssignableController {
    std::int32_t parameter = 0;
    std::string_view label;
    std::string_view defaultName;
    std::uint8_t needs16 = 0;
};

// The 19 controllers in the order the module lists them: A to P, then the three footswitches.
std::span<const AssignableController> AssignableControllerTable();

}  // namespace tonarch
