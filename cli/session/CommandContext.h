#pragma once

#include <iosfwd>
#include <memory>

#include "cli/output/CliProgress.h"
#include "cli/parsing/CliArguments.h"
#include "cli/session/CliSession.h"
#include "module/Proteus.h"

namespace tonarch {

class CliConsole;
class LibraryFiller;
struct CliEnvironment;

// What a command works with.
struct CommandContext {
    const CliRequest& request;
    std::ostream& out;
    std::ostream& err;
    CliConsole& console;
    CliSession& session;
    const CliEnvironment& environment;
};

// The module object of one command, connected on the run's devices; closed again when the
// command ends, as the editor closes it.
class ModuleConnection {
public:
    explicit ModuleConnection(CommandContext& context);
    ~ModuleConnection();
    ModuleConnection(const ModuleConnection&) = delete;
    ModuleConnection& operator=(const ModuleConnection&) = delete;

    // The configuration, the devices and the connection. False, reported, when any fails.
    bool Open();
    Proteus& Module() { return proteus_; }
    CliProgress& Progress() { return progress_; }
    // The devices and device id Open chose.
    const CliPorts& Ports() const { return ports_; }

private:
    CommandContext& context_;
    CliProgress progress_;  // before the module object: it hears the disconnection
    Proteus proteus_;
    CliPorts ports_;
    // Keeps what the run moves in the library; gone before the module object.
    std::unique_ptr<LibraryFiller> filler_;
};

}  // namespace tonarch
