// The current setup to and from the module's stored setups, through the module's setup copy.
#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "module/link/ObjectNumbers.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

bool SetupBuffer::StoreSetup(std::int32_t setup) {
    TONARCH_LOG_CALL(kLogCalls, "(%d)", setup);
    return commands_.CopySetup(kCurrentSetup, setup);
}

bool SetupBuffer::RestoreSetup(std::int32_t setup) {
    TONARCH_LOG_CALL(kLogCalls, "(%d)", setup);
    if (!commands_.CopySetup(setup, kCurrentSetup) || !LoadEditBuffer()) {
        return false;
    }
    // Every control that shows a part of the setup draws it again.
    Parameter reload("SETUP_RELOAD_NOTIFIER", SETUP_RELOAD_NOTIFIER, 0, 0, 0, 0, false, 0);
    link_.ParameterEdit(reload);
    return true;
}

}  // namespace tonarch
