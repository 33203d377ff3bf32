#pragma once

#include <memory>
#include <string_view>

#include "controls/kinds/MenuPictures.h"

namespace tonarch {

class ButtonCtrl;
class ControlBase;
class ControlListener;
class EditCtrl;
class EnvGraphCtrl;
class LabelCtrl;
class MenuCtrl;
class NameCtrl;
class PopupSwitchCtrl;
class SelectCtrl;
class SwitchCtrl;
class TrackerCtrl;
struct ValueNameTable;

// What kind of control a row of a window's control table makes.
enum class ControlClass {
    kTracker,
    // A slider of an effect: usable only while the preset has its own effect of that kind.
    kFxTracker,
    kMenu,
    // A menu with "Other..." for the values without a name.
    kMenuWithOther,
    kFxMenu,
    kFxMenuWithOther,
    kSelect,
    kPopupSwitch,
    // An on/off switch with a lamp.
    kLitButton,
    // Lit while its record is 0.
    kUnLitButton,
    kButton,
    // The twelve records of one envelope, from its first rate record.
    kEnvelope,
    // A name field over consecutive character records.
    kName,
    // A text the window writes.
    kLabel,
    // A number typed and committed with Enter or on leaving the field.
    kNumericEdit,
};

// Whose variants of the kinds a table makes: the effects' sliders and pickers follow the
// preset's effects or the master effects; the controller editor's sliders send control changes.
enum class ControlFamily { kPreset, kMaster, kControllers };

// A control made from a table row, with what kind it is: each pointer is set for the kinds the
// control is, so that the window places its widget over the right kind without asking.
struct ControlKinds {
    ControlBase* control = nullptr;
    TrackerCtrl* tracker = nullptr;
    // Buttons and every kind of switch.
    ButtonCtrl* button = nullptr;
    SwitchCtrl* toggle = nullptr;
    PopupSwitchCtrl* popupSwitch = nullptr;
    MenuCtrl* menu = nullptr;
    SelectCtrl* selector = nullptr;
    EnvGraphCtrl* envelope = nullptr;
    NameCtrl* name = nullptr;
    EditCtrl* field = nullptr;
    LabelCtrl* label = nullptr;
};

// Makes the control of a row of kind for owner (a popup switch opens popup); kinds gets the
// control and a pointer for each kind it is.
std::unique_ptr<ControlBase> MakeTableControl(ControlClass kind, ControlFamily family,
                                              ControlListener& owner, std::string_view popup,
                                              ControlKinds& kinds);

// What a row sets up on its control once the control is bound.
struct ControlSetup {
    ControlClass kind = ControlClass::kButton;
    std::string_view caption;
    int tooltip = 0;
    // Menus: their value names and the pictures beside them (plain menus only).
    const ValueNameTable* names = nullptr;
    MenuPictureSet pictures = MenuPictureSet::kNone;
    // Selectors: the kind of object they pick, their popup and its caption, whether the ROM
    // shows beside the name.
    int objectKind = 0;
    std::string_view popup;
    int popupCaption = 0;
    bool showRom = true;
};

// Gives the control its caption, tooltip and kind's settings: a slider's drag is one step of
// the history (labelled with the record's name), so that one Undo takes the whole drag back,
// and the module hears each committed value.
void SetUpTableControl(const ControlSetup& setup, const ControlKinds& kinds);

}  // namespace tonarch
