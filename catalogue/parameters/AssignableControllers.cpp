/*
 * Holds the one static table of the assignable controllers and hands it out as a read-only view
 * through AssignableControllerTable.
 */
#include "catalogue/parameters/AssignableControllers.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

// The size 19 must match the initialisers: fewer would leave zeroed entries with parameter 0 and
// empty names in the view. Only M to P have needs16 set to 1.
constexpr std::array<AssignableController, 19> kAssignableControllers = {{
    {MASTER_MIDI_A_CONTROL, "A", "Tone", 0},
    {MASTER_MIDI_B_CONTROL, "B", "Presence", 0},
    {MASTER_MIDI_C_CONTROL, "C", "Shape", 0},
    {MASTER_MIDI_D_CONTROL, "D", "Image", 0},
    {MASTER_MIDI_E_CONTROL, "E", "Attack", 0},
    {MASTER_MIDI_F_CONTROL, "F", "Decay/Rls", 0},
    {MASTER_MIDI_G_CONTROL, "G", "Movement", 0},
    {MASTER_MIDI_H_CONTROL, "H", "Rate", 0},
    {MASTER_MIDI_I_CONTROL, "I", "Dynamic 1", 0},
    {MASTER_MIDI_J_CONTROL, "J", "Dynamic 2", 0},
    {MASTER_MIDI_K_CONTROL, "K", "FX A", 0},
    {MASTER_MIDI_L_CONTROL, "L", "FX B", 0},
    {MASTER_MIDI_M_CONTROL, "M", "Mod 1", 1},
    {MASTER_MIDI_N_CONTROL, "N", "Mod 2", 1},
    {MASTER_MIDI_O_CONTROL, "O", "Arp Velocity", 1},
    {MASTER_MIDI_P_CONTROL, "P", "Arp Gate", 1},
    {MASTER_MIDI_FS1_CONTROL, "FS1", "Sustain Pedal", 0},
    {MASTER_MIDI_FS2_CONTROL, "FS2", "Portamento Pedal", 0},
    {MASTER_MIDI_FS3_CONTROL, "FS3", "Sostenuto Pedal", 0},
}};

}  // namespace

std::span<const AssignableController> AssignableControllerTable() {
    return kAssignableControllers;
}

}  // namespace tonarch
