/*
 * Runs the installed configure dialog on the stored settings, hands any choice to the engine, and
 * drops tooltip editing from the menu when no tooltip id is set.
 */
#include "controls/keyboard/KeyBoardCtrl.h"

namespace tonarch {

void KeyBoardCtrl::OnContextCommand(int command) {
    if (command == kConfigureKeyboardCommand && configure_) {
        if (const auto chosen = configure_(KeyboardSettings::FromOptions())) {
            engine_.ApplySettings(*chosen);
        }
    }
    ControlBase::OnContextCommand(command);
}

std::vector<ContextMenuItem> KeyBoardCtrl::KeyboardMenu() const {
    std::vector<ContextMenuItem> items = LoadContextMenu(kKeyboardContextMenu);
    if (TooltipId() == 0) {
        RemoveCommand(items, kEditTooltipCommand);
    }
    return items;
}

}  // namespace tonarch
