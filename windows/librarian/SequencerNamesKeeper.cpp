/*
 * Registers itself as a module listener for its whole life and, at each connection or data change
 * notice, makes the MIDNAM text again and installs it under configHome only when it differs from
 * the text last installed. lastText_ changes only after an install that worked, so a failed
 * install is tried again at the next notice.
 */
#include "windows/librarian/SequencerNamesKeeper.h"

#include <utility>
#include <vector>

#include "module/Proteus.h"
#include "module/librarian/sequencernames/MidnamInstall.h"
#include "module/librarian/sequencernames/SequencerNameExport.h"
#include "module/librarian/sequencernames/SequencerNameFiles.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

SequencerNamesKeeper::SequencerNamesKeeper(Proteus& module, std::filesystem::path configHome)
    : module_(module), configHome_(std::move(configHome)) {
    module_.AddListener(this);
}

SequencerNamesKeeper::~SequencerNamesKeeper() {
    module_.RemoveListener(this);
}

bool SequencerNamesKeeper::Check() {
    if (!GetConfigurations().GetBool(ConfigOption::KeepSequencerNames) || !module_.IsUsable()) {
        return false;
    }
    const std::string moduleName = module_.MemberName(module_.Hardware().member);
    SequencerNameExport names(module_.Link(), module_, module_.KeymapCollection());
    std::string text;
    std::string error;
    // A text equal to lastText_ ends here, so an unchanged set of names writes no files and logs
    // nothing.
    if (!names.Text({SequencerNameFormat::kMidnam, moduleName, false, false}, text, error) ||
        text == lastText_) {
        return false;
    }
    std::vector<std::filesystem::path> written;
    // The model name joins the module's name with the module configuration's name, as the Setup
    // menu's install does.
    const std::string model =
        SequencerModelName(moduleName, GetConfigurations().ModuleConfigurationName());
    if (!InstallMidnam(configHome_, model, text, written, error)) {
        // Told in the log only: the user is in the middle of something else.
        TONARCH_LOG(kLogWarning, "The names for Ardour were not kept current: %s", error);
        return false;
    }
    lastText_ = std::move(text);
    TONARCH_LOG(kLogInfo, "The names for Ardour were written again (%u files)",
                static_cast<unsigned>(written.size()));
    return true;
}

}  // namespace tonarch
