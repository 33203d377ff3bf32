#pragma once

#include <functional>

#include "windows/options/OptionsPresenter.h"

namespace tonarch {

class GlobalConfigurations;

// What Setup > Options needs from the windows: the dialog shown modally (true when it closed
// with OK) and the new colours and background applied to every open window.
struct OptionsCommandHooks {
    std::function<bool(OptionsPresenter&)> run;
    std::function<void()> reloadStyle;
};

// Setup > Options: the dialog filled from the options; on OK its values are written back to
// them and the style reloaded. What the tools did (new mappings or names, a rebuilt cache)
// stays whether the dialog ends with OK or Cancel. True on OK.
bool RunOptionsCommand(ControlListener& owner, GlobalConfigurations& configurations,
                       const OptionsPresenter::Tools& tools, const OptionsCommandHooks& hooks);

}  // namespace tonarch
