/*
 * Pictures the controllers window and the beat editor, driving each through its presenter before
 * the picture and winding it back after. PictureControllers first sets the beat channel and the
 * session preset through the panel's edit path. It then clicks the controllers switch, finds the
 * popup it made by name, and moves a slider, the modulation tracker and two trigger toggles. After
 * the picture it turns the triggers off and clicks the switch again. PictureBeatEditor makes its
 * popup directly, opens it with a listener that allows closing, and detaches that listener before
 * returning.
 */
#include "gallery/windows/ControllersGallery.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/model/GeneratedContent.h"
#include "emulator/model/ModuleProfile.h"
#include "emulator/model/NameGenerator.h"
#include "gallery/windows/GallerySession.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "ui/beateditor/BeatEditorWindow.h"
#include "ui/controllers/ControllerWindow.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mainpanel/PanelPopups.h"

namespace tonarch {

namespace {

// Fetches the module's record for the number, changes its value under the given ROM id (0 by
// default) and passes it to the panel's ParameterEdit, so the change takes the panel's edit route
// and does not write the module directly.
void EditThroughPanel(MainPanelPresenter& panel, std::int32_t number, std::int32_t value,
                      std::int32_t romId = 0) {
    Parameter record = panel.GetProteus()->FindParameter(number);
    record.ChangeValue(value, romId);
    panel.ParameterEdit(record);
}

void PictureControllers(MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    Proteus& proteus = *panel.GetProteus();
    // The basic channel is the beat channel and plays a beat riff: the triggers can play.
    EditThroughPanel(panel, BEATS_CHANNEL, proteus.FindParameter(MULTIMODE_BASIC_CHANNEL).value);
    EditThroughPanel(panel, MULTIMODE_PRESET, SessionPreset(), kSessionRom);
    PopupSwitchCtrl& controllersSwitch = panel.PopupSwitch(panel_item::kControllers);
    controllersSwitch.Click();
    // The switch's click makes the popup, which is looked up by name. A missing popup or a failed
    // cast leaves shown null and ends here, with only the two edits above made.
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(ControllerPopup::kName));
    auto* shown = made != nullptr ? dynamic_cast<ControllerWindow*>(made->Window()) : nullptr;
    if (shown == nullptr) {
        return;
    }
    ControllerPopup& editor = shown->Editor();
    GlobalResources* resources = ControlResources();
    if (resources != nullptr) {
        // The mappings name controller A for the module's configuration name, and the reload
        // notice sent next makes the editor take them up. With no resources, controller A keeps
        // the name it had.
        resources->SetMappingsXML(Format(
            "<Mappings><DEVICE ID='%s'><CONTROLLERS><CONTROLLER ID='A'>Filter Sweep</CONTROLLER>"
            "</CONTROLLERS></DEVICE></Mappings>",
            GetConfigurations().ModuleConfigurationName()));
        editor.DistributeChange(SystemParameter(SETUP_RELOAD_NOTIFIER));
    }
    editor.Made(controller_item::SliderItem(0)).tracker->Commit(90);
    editor.Made(controller_item::kModulation).tracker->Commit(40);
    // Turns trigger items 2 and 6 on; TriggersOff after the picture turns them off again.
    for (const int part : {2, 6}) {
        editor.Made(controller_item::TriggerItem(part)).toggle->Click();
    }
    shown->adjustSize();
    picture("Controllers", *shown);
    // The triggers go off before the switch closes the window, so none is left on for later
    // pictures.
    editor.TriggersOff();
    controllersSwitch.Click();
}

void PictureBeatEditor(MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    std::unique_ptr<PanelPopup> made = MakeBeatEditorPopup(panel, *panel.GetProteus(), &window);
    auto* popup = dynamic_cast<QtPanelPopup*>(made.get());
    auto* shown = dynamic_cast<BeatEditorWindow*>(popup->Window());
    // Answers true whenever the popup asks to close. It lives on this function's stack, so the
    // editor must be reopened without it before the function returns.
    struct Holder : PopupListener {
        bool OnPopupClosing() override { return true; }
    } holder;
    shown->Editor().Open(&holder, BeatEditPopup::kCaption);
    // Row 4 is chosen so that the picture shows a selected row.
    shown->Editor().ChooseRow(4);
    shown->adjustSize();
    picture("BeatEditor", *shown);
    // Reopening with no listener and an empty caption detaches holder before it is destroyed at
    // the end of this scope.
    shown->Editor().Open(nullptr, {});
}

}  // namespace

void PictureControllerWindows(MainWindow& window, const PictureWindow& picture) {
    PictureControllers(window, picture);
    PictureBeatEditor(window, picture);
}

}  // namespace tonarch
