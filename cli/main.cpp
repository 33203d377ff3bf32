// tonarch-cli: the editor's protocol operations from the command line (see RunCli.h).
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/RunCli.h"

namespace {

std::atomic<bool> gStopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first interruption asks the waiting command to end; it leaves the default behaviour in
// place, so a second one stops the program at once.
extern "C" void OnInterrupt(int signal) {
    gStopRequested.store(true);
    std::signal(signal, SIG_DFL);
}

// Catches signal unless whoever started the program chose to ignore it.
void CatchUnlessIgnored(int signal) {
    if (std::signal(signal, OnInterrupt) == SIG_IGN) {
        std::signal(signal, SIG_IGN);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (tonarch::CliWaitsForInterrupt(args)) {
        CatchUnlessIgnored(SIGINT);
        CatchUnlessIgnored(SIGTERM);
    }
    tonarch::CliEnvironment environment;
    environment.showProgress = ::isatty(STDERR_FILENO) == 1;
    environment.stop = &gStopRequested;
    return tonarch::RunCli(args, std::cout, std::cerr, environment);
}
