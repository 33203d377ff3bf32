/*
 * Shows the Options dialog through the run hook; only when it returns true are the dialog's values
 * written back and the style reloaded.
 */
#include "windows/options/OptionsCommand.h"

namespace tonarch {

bool RunOptionsCommand(ControlListener& owner, GlobalConfigurations& configurations,
                       const OptionsPresenter::Tools& tools, const OptionsCommandHooks& hooks) {
    if (!hooks.run) {
        return false;
    }
    // The dialog works on a copy read from the configurations.
    OptionsPresenter dialog(&owner, OptionsValues::Read(configurations), tools);
    if (!hooks.run(dialog)) {
        return false;
    }
    dialog.Values().Write(configurations);
    if (hooks.reloadStyle) {
        hooks.reloadStyle();
    }
    return true;
}

}  // namespace tonarch
