#pragma once

// What a run and its commands share: the exit statuses and the run's surroundings. Kept apart
// from RunCli.h so that the commands need not know the run that calls them.

#include <atomic>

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

}  // namespace tonarch
