/*
 * Maps a popup's name to a new sub-editor of the matching kind, each built with the same editor
 * listener and module. The names are compared in a fixed order, and the first match decides.
 */
#include "windows/subeditors/SubEditors.h"

#include "windows/links/LinksPopup.h"
#include "windows/patchcords/PatchCordsPopups.h"
#include "windows/presetarp/PresetArpsPopup.h"
#include "windows/splits/SplitsPopup.h"

namespace tonarch {

std::unique_ptr<SubEditorPopup> MakeSubEditor(const std::string& name, ControlListener& editor,
                                              Proteus& proteus) {
    if (name == LinksPopup::kName) {
        return std::make_unique<LinksPopup>(editor, proteus);
    }
    if (name == PresetArpsPopup::kName) {
        return std::make_unique<PresetArpsPopup>(editor, proteus);
    }
    if (name == SplitsPopup::kName) {
        return std::make_unique<SplitsPopup>(editor, proteus);
    }
    if (name == PresetPatchCordsPopup::kName) {
        return std::make_unique<PresetPatchCordsPopup>(editor, proteus);
    }
    if (name == LayerPatchCordsPopup::kName) {
        return std::make_unique<LayerPatchCordsPopup>(editor, proteus);
    }
    // A name that matches none of the popups' kName values gives null, so callers must check the
    // result.
    return nullptr;
}

}  // namespace tonarch
