/*
 * Decides which main-menu items can be chosen. ReadMenuState takes a snapshot as a menu opens: the
 * panel's enabled state, its undo history and three of the module's records. IsAvailable then
 * tests each command's rule against that snapshot, so the snapshot must be read again for each
 * opening.
 */
#include "windows/mainpanel/MenuCommands.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/Proteus.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

namespace {
// The effects bank follows the FX channel's preset: effects not bypassed, the module in multi
// mode, and a channel that controls them.
constexpr std::int32_t kFxFromPreset = 1;
constexpr std::int32_t kMultiMode = 2;
}  // namespace

bool IsAvailable(const MenuCommand& command, const MenuState& state) {
    switch (command.rule) {
        case MenuRule::kAlways:
            return true;
        case MenuRule::kControlsEnabled:
            return state.controlsEnabled;
        case MenuRule::kCanUndo:
            return state.canUndo;
        case MenuRule::kCanRedo:
            return state.canRedo;
        case MenuRule::kCapability:
            // Any one shared bit is enough. For example, the backup mask 0x0F00 with module
            // capabilities 0x0200 gives a nonzero result, so the item is available.
            return (state.capabilities & command.capabilities) != 0;
        case MenuRule::kConnectedCapability:
            return state.controlsEnabled && (state.capabilities & command.capabilities) != 0;
        case MenuRule::kFxBank:
            // All four must hold: controls enabled, bypass record equal to 1, MIDI mode equal to
            // 2, and an FX control channel other than -1.
            return state.controlsEnabled && state.fxBypass == kFxFromPreset &&
                   state.midiMode == kMultiMode && state.fxChannel != -1;
    }
    // Reached only for a rule value outside the enumerators, which is treated as unavailable.
    return false;
}

MenuState ReadMenuState(MainPanelPresenter& panel) {
    Proteus& module = *panel.GetProteus();
    MenuState state;
    state.controlsEnabled = panel.IsEnabled();
    state.canUndo = panel.History().CanUndo();
    state.canRedo = panel.History().CanRedo();
    state.capabilities = module.Capabilities();
    state.fxBypass = module.FindParameter(MASTER_FX_BYPASS).value;
    state.midiMode = module.FindParameter(MASTER_MIDI_MODE).value;
    state.fxChannel = module.FindParameter(MULTIMODE_FX_CTRL_CHANNEL).value;
    return state;
}

const char* MenuTitle(MainMenu menu) {
    switch (menu) {
        case MainMenu::kFile:
            return "&File";
        case MainMenu::kEdit:
            return "&Edit";
        case MainMenu::kView:
            return "&View";
        case MainMenu::kSetup:
            return "&Setup";
    }
    return "";
}

// Linear search that returns the first entry with that id, or nullptr for ids the table lacks,
// such as the Help menu's items.
const MenuCommand* FindMenuCommand(int id) {
    for (const MenuCommand& command : kMainMenuCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace tonarch
