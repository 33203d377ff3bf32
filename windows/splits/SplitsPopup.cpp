/*
 * Builds the Layer Splits popup from a constant table: three groups for key, velocity and
 * realtime, each with four tracker rows bound to layer parameters with layer dependencies. The
 * constructor hands this table to SubEditorPopup::MakeControls, which makes, binds and registers
 * one control per row.
 */
#include "windows/splits/SplitsPopup.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

using enum ControlClass;
using enum EditDependencies;

// Only the key Low and High rows take this format; their fades and every velocity and realtime row
// pass 0.
constexpr int kSplitKeyFormat = 7;

constexpr std::array kKeySplitRows{
    EditControlRow{1096, "Low", kTracker, LAYER_KEY_LOW, kLayer, kSplitKeyFormat, 20651},
    EditControlRow{1098, "Low Fade", kTracker, LAYER_KEY_LOWFADE, kLayer, 0, 20652},
    EditControlRow{1099, "High", kTracker, LAYER_KEY_HIGH, kLayer, kSplitKeyFormat, 20653},
    EditControlRow{1100, "High Fade", kTracker, LAYER_KEY_HIGHFADE, kLayer, 0, 20654},
};

constexpr std::array kVelocitySplitRows{
    EditControlRow{1101, "Low", kTracker, LAYER_VEL_LOW, kLayer, 0, 20655},
    EditControlRow{1102, "Low Fade", kTracker, LAYER_VEL_LOWFADE, kLayer, 0, 20656},
    EditControlRow{1103, "High", kTracker, LAYER_VEL_HIGH, kLayer, 0, 20657},
    EditControlRow{1104, "High Fade", kTracker, LAYER_VEL_HIGHFADE, kLayer, 0, 20658},
};

constexpr std::array kRealtimeSplitRows{
    EditControlRow{1105, "Low", kTracker, LAYER_RT_LOW, kLayer, 0, 20659},
    EditControlRow{1106, "Low Fade", kTracker, LAYER_RT_LOWFADE, kLayer, 0, 20660},
    EditControlRow{1107, "High", kTracker, LAYER_RT_HIGH, kLayer, 0, 20661},
    EditControlRow{1108, "High Fade", kTracker, LAYER_RT_HIGHFADE, kLayer, 0, 20662},
};

// Groups and their rows are built in this order.
constexpr std::array kSplitGroups{
    EditControlGroup{"&Key:", kKeySplitRows},
    EditControlGroup{"&Velocity:", kVelocitySplitRows},
    EditControlGroup{"&Realtime:", kRealtimeSplitRows},
};

}  // namespace

SplitsPopup::SplitsPopup(ControlListener& editor, Proteus& proteus)
    : SubEditorPopup(kName, kCaption, kHelpTopic, kTooltip, editor, proteus) {
    // The controls are made here, so each exists before the popup is first shown.
    MakeControls(Table());
}

std::span<const EditControlGroup> SplitsPopup::Table() {
    // The span views a namespace-scope constexpr array, so it remains valid after the call
    // returns.
    return kSplitGroups;
}

}  // namespace tonarch
