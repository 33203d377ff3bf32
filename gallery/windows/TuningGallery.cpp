/*
 * Opens the preset editor from the main panel's edit switch, commits a value into one of its
 * controls, and opens the tuning editor that the preset editor owns. It clicks that editor's
 * replicate button, steps its parameter pages forward to a set page, and hands the window to the
 * picture callback. It then undoes the steps in reverse order, which matters because the tuning
 * popup belongs to the preset editor: replicate is clicked again, the tuning switch is clicked
 * again, the edit is taken back if it was made, and the edit switch is clicked again.
 */
#include "gallery/windows/TuningGallery.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/tuningeditor/TuningEditorWindow.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {

namespace {

constexpr int kGalleryTuningMenu = 1048;
constexpr std::int32_t kGalleryUserTuning = 12;
constexpr int kGalleryTuningPage = 5;

}  // namespace

void PictureTuningEditor(MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    PopupSwitchCtrl& editSwitch = panel.PopupSwitch(panel_item::kEditPreset);
    editSwitch.Click();
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(EditPopup::kName));
    auto* preset = made != nullptr ? dynamic_cast<PresetEditorWindow*>(made->Window()) : nullptr;
    // Nothing is pictured when the edit switch yields no popup, or a popup whose window is not a
    // preset editor.
    if (preset == nullptr) {
        return;
    }
    EditPopup& editor = preset->Editor();
    // The result of Commit is kept so that TakeBackLastEdit at the end undoes only an edit that
    // actually went in.
    const bool chosen = editor.Control(kGalleryTuningMenu)->Commit(kGalleryUserTuning);
    PopupSwitchCtrl& tuningSwitch = *editor.Made(edit_item::kEditTuning).popupSwitch;
    tuningSwitch.Click();
    auto* owned = dynamic_cast<QtPanelPopup*>(editor.OwnedPopup(TuningEditPopup::kName));
    auto* shown = owned != nullptr ? dynamic_cast<TuningEditorWindow*>(owned->Window()) : nullptr;
    if (shown != nullptr && shown->isVisible()) {
        TuningEditPopup& tuning = shown->Editor();
        tuning.Replicate().Click();
        // The loop stops at the target page or when the next button is disabled. A shorter
        // parameter list therefore ends the walk at its last page instead of looping forever.
        while (tuning.Editor().Page() < kGalleryTuningPage &&
               tuning.Button(NEXT_PARAMETER_BUTTON).IsEnabledSelf()) {
            tuning.Button(NEXT_PARAMETER_BUTTON).Click();
        }
        // The Qt window is resized to fit its contents before the picture is taken.
        shown->adjustSize();
        picture("TuningEditor", *shown);
        tuning.Replicate().Click();
        tuningSwitch.Click();
    }
    if (chosen) {
        editor.TakeBackLastEdit();
    }
    editSwitch.Click();
}

}  // namespace tonarch
