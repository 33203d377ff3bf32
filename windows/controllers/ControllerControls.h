#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "controls/ControlTable.h"

namespace tonarch {

// What kind of control a row of the controller editor makes: a slider sends a control change,
// an on/off switch with a lamp is a footswitch or a beat trigger, a label is a text the editor
// writes (the beat channel, the trigger channel and their names).
using ControllerClass = ControlClass;

// One control of the controller editor: its item, caption, class, bound record (0: none) and
// tooltip text.
struct ControllerControlRow {
    int item = 0;
    std::string_view caption;
    ControllerClass kind = ControlClass::kTracker;
    std::int32_t record = 0;
    int tooltip = 0;
};

// The editor's controls: the sliders A to P, the footswitches, expression, modulation and
// portamento, Reset, Undo and Redo, then the 23 trigger buttons (parts, groups, Start/Stop,
// Clear, Mute), the trigger velocity and the four beat labels.
std::span<const ControllerControlRow> ControllerControlTable();

// The items the editor and its window refer to by number.
namespace controller_item {
inline constexpr int kFirstSlider = 1148;  // A to L: 1148 to 1159
inline constexpr int kSliderM = 1161;      // M to P: 1161 to 1164
inline constexpr int kFirstFootswitch = 1191;
inline constexpr int kExpression = 1194;
inline constexpr int kModulation = 1195;
inline constexpr int kPortamento = 1196;
inline constexpr int kReset = 1160;
inline constexpr int kUndo = 1189;
inline constexpr int kRedo = 1190;
inline constexpr int kVelocity = 1184;
inline constexpr int kBeatChannel = 1213;
inline constexpr int kTriggerChannel = 1214;
inline constexpr int kBeatPreset = 1215;
inline constexpr int kBeatRiff = 1216;
// The item of trigger 0 to 22 (parts 1 to 16, groups 1 to 4, Start/Stop, Clear, Mute).
int TriggerItem(int trigger);
// The item of the slider of controller 0 (A) to 15 (P).
int SliderItem(int controller);
}  // namespace controller_item

}  // namespace tonarch
