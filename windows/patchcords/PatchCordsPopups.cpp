/*
 * Each popup passes its class's name, caption, help topic and tooltip to SubEditorPopup, then
 * makes its controls from the matching table of cord groups.
 */
#include "windows/patchcords/PatchCordsPopups.h"

#include "windows/patchcords/PatchCordTable.h"

namespace tonarch {

PresetPatchCordsPopup::PresetPatchCordsPopup(ControlListener& editor, Proteus& proteus)
    : SubEditorPopup(kName, kCaption, kHelpTopic, kTooltip, editor, proteus) {
    MakeControls(PresetPatchCordGroups());
}

LayerPatchCordsPopup::LayerPatchCordsPopup(ControlListener& editor, Proteus& proteus)
    : SubEditorPopup(kName, kCaption, kHelpTopic, kTooltip, editor, proteus) {
    MakeControls(LayerPatchCordGroups());
}

}  // namespace tonarch
