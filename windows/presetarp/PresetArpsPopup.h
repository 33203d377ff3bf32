#pragma once

#include <span>

#include "windows/subeditors/SubEditorPopup.h"

namespace tonarch {

// "Preset Arpeggiator Settings": the arpeggiator the edit buffer's preset brings with it (its
// status, mode, pattern, note value, velocity, gate, extension, timing, recycle, keyboard thru,
// latch, speed and key range), grouped as the module's own arp pages are.
class PresetArpsPopup : public SubEditorPopup {
public:
    static constexpr const char* kName = "PresetArp";
    static constexpr const char* kCaption = "Preset Arpeggiator Settings";
    static constexpr const char* kHelpTopic = "PresetArp.htm";
    static constexpr int kTooltip = 20560;

    PresetArpsPopup(ControlListener& editor, Proteus& proteus);

    static std::span<const EditControlGroup> Table();
    SubEditorShape Shape() const override { return SubEditorShape::kColumns; }
};

}  // namespace tonarch
