#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/session/CliEnvironment.h"

namespace tonarch {

// Runs one command line (the arguments after the program's name): results on out, errors and
// progress on err. Returns a CliStatus.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment = {});

// Whether the command line runs a command that goes on until it is interrupted ("sysex
// listen") or reports what it has when interrupted ("doctor"); only then does the program catch
// Ctrl-C, so that everything else stops at once.
bool CliWaitsForInterrupt(const std::vector<std::string>& args);

}  // namespace tonarch
