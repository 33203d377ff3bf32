/*
 * Turns a row of a window's control table into a control. MakeTableControl picks the concrete
 * class from the row's kind and family, and through Keep records which kind pointers the window
 * may use. After the window binds the control, SetUpTableControl applies the row's caption,
 * tooltip and kind settings through those same pointers. It therefore relies on a ControlKinds
 * filled by MakeTableControl for the same kind.
 */
#include "controls/ControlTable.h"

#include <string>

#include "controls/graphs/EnvGraphCtrl.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

std::unique_ptr<TrackerCtrl> MakeTracker(ControlClass kind, ControlFamily family,
                                         ControlListener& owner) {
    // The controller family wins over the kind, so even a plain kTracker row becomes a controller
    // slider. Only effect sliders distinguish master from preset.
    if (family == ControlFamily::kControllers) {
        return std::make_unique<ControllerTrackerCtrl>(owner);
    }
    if (kind == ControlClass::kFxTracker) {
        if (family == ControlFamily::kMaster) {
            return std::make_unique<MasterFXTrackerCtrl>(owner);
        }
        return std::make_unique<FXTrackerCtrl>(owner);
    }
    return std::make_unique<TrackerCtrl>(owner);
}

std::unique_ptr<MenuCtrl> MakeMenu(ControlClass kind, ControlFamily family,
                                   ControlListener& owner) {
    // Effect menus, with or without Other, split by family; every other menu kind gets the plain
    // MenuCtrl, whatever the family.
    if (kind == ControlClass::kFxMenu || kind == ControlClass::kFxMenuWithOther) {
        if (family == ControlFamily::kMaster) {
            return std::make_unique<MasterFXMenuCtrl>(owner);
        }
        return std::make_unique<FXMenuCtrl>(owner);
    }
    return std::make_unique<MenuCtrl>(owner);
}

// Keeps made as the control, and as each of its kinds Kinds names.
template <typename Made>
std::unique_ptr<ControlBase> Keep(std::unique_ptr<Made> made, ControlKinds& kinds) {
    // The checks use the static type Made, so a base pointer from MakeTracker or MakeMenu sets
    // only that base's kinds, whatever the derived class. Pointers are only set, never cleared, so
    // the fields for other kinds keep what they held.
    kinds.control = made.get();
    if constexpr (std::is_base_of_v<TrackerCtrl, Made>) {
        kinds.tracker = made.get();
    }
    if constexpr (std::is_base_of_v<ButtonCtrl, Made>) {
        kinds.button = made.get();
    }
    if constexpr (std::is_base_of_v<SwitchCtrl, Made>) {
        kinds.toggle = made.get();
    }
    if constexpr (std::is_base_of_v<PopupSwitchCtrl, Made>) {
        kinds.popupSwitch = made.get();
    }
    if constexpr (std::is_base_of_v<MenuCtrl, Made>) {
        kinds.menu = made.get();
    }
    if constexpr (std::is_base_of_v<SelectCtrl, Made>) {
        kinds.selector = made.get();
    }
    if constexpr (std::is_base_of_v<EnvGraphCtrl, Made>) {
        kinds.envelope = made.get();
    }
    if constexpr (std::is_base_of_v<NameCtrl, Made>) {
        kinds.name = made.get();
    }
    if constexpr (std::is_base_of_v<EditCtrl, Made>) {
        kinds.field = made.get();
    }
    if constexpr (std::is_base_of_v<LabelCtrl, Made>) {
        kinds.label = made.get();
    }
    // The caller owns the control, while kinds keeps non-owning pointers into it.
    return made;
}

}  // namespace

std::unique_ptr<ControlBase> MakeTableControl(ControlClass kind, ControlFamily family,
                                              ControlListener& owner, std::string_view popup,
                                              ControlKinds& kinds) {
    // Every enumerator has a case, so the null after the switch is reached only for a value
    // outside the enumeration.
    switch (kind) {
        case ControlClass::kTracker:
        case ControlClass::kFxTracker:
            return Keep(MakeTracker(kind, family, owner), kinds);
        case ControlClass::kMenu:
        case ControlClass::kMenuWithOther:
        case ControlClass::kFxMenu:
        case ControlClass::kFxMenuWithOther:
            return Keep(MakeMenu(kind, family, owner), kinds);
        case ControlClass::kSelect:
            return Keep(std::make_unique<SelectCtrl>(owner), kinds);
        case ControlClass::kPopupSwitch:
            // Only a popup switch uses popup, copying it into its own string; the other kinds
            // ignore it.
            return Keep(std::make_unique<PopupSwitchCtrl>(owner, std::string(popup)), kinds);
        case ControlClass::kLitButton:
            return Keep(std::make_unique<LitButtonCtrl>(owner), kinds);
        case ControlClass::kUnLitButton:
            return Keep(std::make_unique<UnLitButtonCtrl>(owner), kinds);
        case ControlClass::kButton:
            return Keep(std::make_unique<ButtonCtrl>(owner), kinds);
        case ControlClass::kEnvelope:
            return Keep(std::make_unique<EnvGraphCtrl>(owner), kinds);
        case ControlClass::kName:
            return Keep(std::make_unique<NameCtrl>(owner), kinds);
        case ControlClass::kLabel:
            return Keep(std::make_unique<LabelCtrl>(owner), kinds);
        case ControlClass::kNumericEdit:
            return Keep(std::make_unique<EditCtrl>(owner, true), kinds);
    }
    return nullptr;
}

void SetUpTableControl(const ControlSetup& setup, const ControlKinds& kinds) {
    ControlBase& control = *kinds.control;
    control.SetCaption(std::string(setup.caption));
    switch (setup.kind) {
        case ControlClass::kTracker:
        case ControlClass::kFxTracker:
            // Trackers, menus and selectors take the tooltip through their Setup calls. Only the
            // default branch registers it directly, with key 0, so Key() is the control's own
            // address.
            kinds.tracker->Setup(
                setup.tooltip,
                {.ticks = true, .tickLength = 4, .undoGrouping = true, .liveTracking = false});
            break;
        case ControlClass::kMenu:
        case ControlClass::kFxMenu:
            kinds.menu->Setup(MenuCtrl::kPlain, setup.names, setup.tooltip);
            // Pictures go only to plain menus; the with-Other kinds are set up without them.
            kinds.menu->SetPictures(setup.pictures);
            break;
        case ControlClass::kMenuWithOther:
        case ControlClass::kFxMenuWithOther:
            kinds.menu->Setup(MenuCtrl::kWithOther, setup.names, setup.tooltip);
            break;
        case ControlClass::kSelect:
            // The caption goes to the selector as well as being set above, and popupCaption is a
            // string-table id turned into text here.
            kinds.selector->Setup(setup.objectKind, false, setup.showRom, std::string(setup.popup),
                                  StringText(setup.popupCaption), setup.tooltip,
                                  std::string(setup.caption));
            break;
        default:
            control.Register(setup.tooltip);
            break;
    }
}

}  // namespace tonarch
