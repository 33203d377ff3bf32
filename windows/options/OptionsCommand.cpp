#include "windows/options/OptionsCommand.h"

namespace tonarch {

bool RunOptionsCommand(ControlListener& owner, GlobalConfigurations& configurations,
                       const OptionsDlg::Tools& tools, const OptionsCommandHooks& hooks) {
    if (!hooks.run) {
        return false;
    }
    OptionsDlg dialog(&owner, OptionsValues::Read(configurations), tools);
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
