#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonarch {

// Whether a message the editor sent changes what a scene holds of the module: a parameter edit
// (the selections before a read or edit aside), a dump sent to it (preset, setup, arp, bank map,
// tuning), a copy inside it, randomise, or a program change or bank select. Requests,
// handshakes, notes and controllers played do not.
bool ChangesTheModule(std::span<const std::uint8_t> message);
bool ShortMessageChangesTheModule(std::uint32_t message);

}  // namespace tonarch
