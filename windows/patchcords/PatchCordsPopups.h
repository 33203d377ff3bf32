#pragma once

#include <span>

#include "windows/subeditors/SubEditorPopup.h"

namespace tonarch {

// "Preset Patch Cords": the twelve cords of the edit buffer's preset, each a source routed to a
// destination by an amount, for all its layers at once.
class PresetPatchCordsPopup : public SubEditorPopup {
public:
    static constexpr const char* kName = "PresetPatchCords";
    static constexpr const char* kCaption = "Preset Patch Cords";
    static constexpr const char* kHelpTopic = "PresetCords.htm";
    static constexpr int kTooltip = 20590;

    PresetPatchCordsPopup(ControlListener& editor, Proteus& proteus);
    SubEditorShape Shape() const override { return SubEditorShape::kCords; }
};

// "Layer Patch Cords": the twenty-four cords of the selected layer. More rows than a screen
// holds, so its window scrolls.
class LayerPatchCordsPopup : public SubEditorPopup {
public:
    static constexpr const char* kName = "LayerPatchCords";
    static constexpr const char* kCaption = "Layer Patch Cords";
    static constexpr const char* kHelpTopic = "LayerCords.htm";
    static constexpr int kTooltip = 20260;

    LayerPatchCordsPopup(ControlListener& editor, Proteus& proteus);
    SubEditorShape Shape() const override { return SubEditorShape::kCords; }
    bool IsResizable() const override { return true; }

protected:
    bool EditsLayer() const override { return true; }
};

}  // namespace tonarch
