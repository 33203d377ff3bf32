/*
 * Ties a command's module object to the session: the constructor builds it on the session's
 * devices and clock, and the destructor closes its port, then drops the progress listener and
 * clears the progress. Open keeps the session's order of configuration, optional library filler,
 * devices, ports and connection, and stops at the first failure.
 */
#include "cli/session/CommandContext.h"

#include "cli/session/CliEnvironment.h"
#include "library/LibraryFiller.h"
#include "library/database/LibraryFile.h"

#include "midi/MidiDevices.h"
#include "platform/time/Clock.h"

namespace tonarch {

ModuleConnection::ModuleConnection(CommandContext& context)
    : context_(context),
      progress_(context.err, context.environment.showProgress),
      proteus_(context.session.Devices(), context.session.GetClock()) {}

ModuleConnection::~ModuleConnection() {
    proteus_.ClosePort();
    proteus_.RemoveListener(&progress_);
    progress_.Clear();
}

bool ModuleConnection::Open() {
    CliSession& session = context_.session;
    session.StartConfiguration();
    if (!context_.request.options.noLibrary) {
        filler_ = std::make_unique<LibraryFiller>(proteus_, session.ConfigurationName(),
                                                  DefaultLibraryFile());
    }
    session.StartDevices();
    return session.ChoosePorts(ports_) && session.Connect(proteus_, ports_, progress_);
}

}  // namespace tonarch
