#pragma once

#include <span>

#include "windows/subeditors/SubEditorPopup.h"

namespace tonarch {

// "Layer Splits": where the selected layer sounds on the keyboard, in velocity and in a
// real-time controller's range, each a low and a high limit with the fades beyond them.
class SplitsPopup : public SubEditorPopup {
public:
    static constexpr const char* kName = "Splits";
    static constexpr const char* kCaption = "Layer Splits";
    static constexpr const char* kHelpTopic = "Splits.htm";
    static constexpr int kTooltip = 20650;

    SplitsPopup(ControlListener& editor, Proteus& proteus);

    // Rows key, velocity and real-time; each Low, Low Fade, High, High Fade.
    static std::span<const EditControlGroup> Table();
    SubEditorShape Shape() const override { return SubEditorShape::kRows; }

protected:
    bool EditsLayer() const override { return true; }
};

}  // namespace tonarch
