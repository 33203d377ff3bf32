#pragma once

#include <cstdint>
#include <span>

#include "windows/preseteditor/EditControls.h"

namespace tonarch {

// One patch cord's three controls: its source menu, destination menu and amount slider.
struct PatchCordControls {
    int sourceItem = 0;
    int destinationItem = 0;
    int amountItem = 0;
    std::int32_t sourceRecord = 0;
    std::int32_t destinationRecord = 0;
    std::int32_t amountRecord = 0;
    int sourceTooltip = 0;
    int destinationTooltip = 0;
    int amountTooltip = 0;
    bool operator==(const PatchCordControls&) const = default;
};

inline constexpr int kPresetPatchCords = 12;
inline constexpr int kLayerPatchCords = 24;

// Preset cord (0 to 11) and layer cord (0 to 23): the window's items, which follow no rule,
// and the records and tooltips, three to a cord from the first cord's.
PatchCordControls PresetPatchCord(int cord);
PatchCordControls LayerPatchCord(int cord);

// The cords as groups, one a cord under its number ("&1", "&2" ...): source, destination,
// amount. Built once; the menus name the value lists the popups offer.
std::span<const EditControlGroup> PresetPatchCordGroups();
std::span<const EditControlGroup> LayerPatchCordGroups();

}  // namespace tonarch
