/*
 * Keeps the constant table of every command the command line knows and hands it out through
 * CliCommands. Each entry pairs a name with its operand check and its run function. The table's
 * order is the order callers receive.
 */
#include "cli/commands/Commands.h"

#include <array>

namespace tonarch {

namespace {

// The size must equal the number of entries written. More entries will not compile; fewer would
// leave trailing entries with an empty name and null function pointers.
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

// The span views the constant table itself, so it stays valid for the whole run and copies
// nothing.
std::span<const CliCommand> CliCommands() {
    return kCommands;
}

}  // namespace tonarch
