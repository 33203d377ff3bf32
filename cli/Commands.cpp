/*
 * Holds the table of commands the command line dispatches, each a name, a check run on the parsed
 * request and a run function. It also provides ModuleConnection, which ties a command's module
 * object, progress display and optional library filler to the session. A command calls Open once,
 * and the destructor closes the port and detaches progress whether or not Open succeeded.
 */
#include "cli/Commands.h"

#include <array>

#include "cli/CliEnvironment.h"
#include "library/LibraryFiller.h"
#include "library/database/LibraryFile.h"

#include "midi/MidiDevices.h"
#include "platform/time/Clock.h"

namespace tonarch {

namespace {

// FindCommand walks this table in order and takes the first name that matches; the 31 in the type
// must equal the number of rows.
constexpr std::array<CliCommand, 31> kCommands = {{
    {"ports", &CheckPorts, &RunPorts},
    {"identify", &CheckIdentify, &RunIdentify},
    {"get", &CheckGet, &RunGet},
    {"set", &CheckSet, &RunSet},
    {"names", &CheckNames, &RunNames},
    {"cache", &CheckCache, &RunCache},
    {"preset", &CheckPreset, &RunPreset},
    {"setup", &CheckSetup, &RunSetup},
    {"scene", &CheckScene, &RunScene},
    {"song-start", &CheckSongStart, &RunSongStart},
    {"arp", &CheckArp, &RunArp},
    {"tuning", &CheckTuning, &RunTuning},
    {"bankmap", &CheckBankMap, &RunBankMap},
    {"sysex", &CheckSysEx, &RunSysEx},
    {"copy", &CheckCopy, &RunCopyCommand},
    {"randomise", &CheckNoOperands, &RunRandomise},
    {"audition", &CheckNoOperands, &RunAudition},
    {"button", &CheckButton, &RunButton},
    {"screen", &CheckNoOperands, &RunScreen},
    {"play", &CheckPlay, &RunPlay},
    {"clock", &CheckClock, &RunClock},
    {"panic", &CheckNoOperands, &RunPanic},
    {"keymap", &CheckKeymap, &RunKeymap},
    {"ins", &CheckIns, &RunIns},
    {"sequencer-names", &CheckSequencerNames, &RunSequencerNames},
    {"backup", &CheckBackup, &RunBackup},
    {"restore", &CheckRestore, &RunRestore},
    {"midi", &CheckMidi, &RunMidi},
    {"library", &CheckLibrary, &RunLibrary},
    {"remap", &CheckRemap, &RunRemap},
    {"doctor", &CheckDoctor, &RunDoctor},
}};

}  // namespace

std::span<const CliCommand> CliCommands() {
    return kCommands;
}

// The progress display writes to err and only shows progress when the environment asks for it.
ModuleConnection::ModuleConnection(CommandContext& context)
    : context_(context),
      progress_(context.err, context.environment.showProgress),
      proteus_(context.session.Devices(), context.session.GetClock()) {}

// This runs even when Open failed, so the port is always closed and the progress line cleared when
// a command ends.
ModuleConnection::~ModuleConnection() {
    proteus_.ClosePort();
    proteus_.RemoveListener(&progress_);
    progress_.Clear();
}

// The configuration starts first because the library filler takes its name; with noLibrary set no
// filler is made. Connect runs only when ChoosePorts has succeeded.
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
