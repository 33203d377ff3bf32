#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace tonarch {

class Clock;
class MidiDevices;

// Exit statuses of the command-line program.
enum CliStatus : int {
    kCliOk = 0,
    kCliFailed = 1,  // an operation failed (the module, a device, a file)
    kCliUsage = 2,   // the command line is wrong
};

// What the program knows of its surroundings that a test sets differently.
struct CliEnvironment {
    // Long operations draw their progress on err (the program sets it when stderr is a
    // terminal).
    bool showProgress = false;
    // Raised from elsewhere (the program's signal handler) to end a command that waits, such as
    // "sysex listen"; none when nothing can interrupt.
    const std::atomic<bool>* stop = nullptr;
    // The clock of the run (waits, time-outs, the virtual module's timing); none: the real one.
    Clock* clock = nullptr;
    // The device list of the run, to which the built-in virtual module is added first; none: the
    // process's list, with the system's MIDI devices after the virtual module. A test gives a list
    // of its own, so that no real device is asked.
    MidiDevices* devices = nullptr;
};

// Runs one command line (the arguments after the program's name): results on out, errors and
// progress on err. Returns a CliStatus.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment = {});

// Whether the command line runs a command that goes on until it is interrupted ("sysex
// listen") or reports what it has when interrupted ("doctor"); only then does the program catch
// Ctrl-C, so that everything else stops at once.
bool CliWaitsForInterrupt(const std::vector<std::string>& args);

}  // namespace tonarch
