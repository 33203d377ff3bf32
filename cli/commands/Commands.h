#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/output/CliProgress.h"
#include "cli/parsing/CliArguments.h"
#include "cli/session/CliSession.h"
#include "cli/session/CommandContext.h"
#include "module/Proteus.h"

namespace tonarch {

// One command: the check of its operands (run before anything is opened; an empty text when
// they are right, else what is wrong) and the command itself, which returns a CliStatus.
struct CliCommand {
    std::string_view name;
    std::string (*check)(const CliRequest& request);
    int (*run)(CommandContext& context);
};

// Every command, in the order the help lists them.
std::span<const CliCommand> CliCommands();

std::string CheckPlay(const CliRequest& request);
int RunPlay(CommandContext& context);
std::string CheckClock(const CliRequest& request);
int RunClock(CommandContext& context);
int RunPanic(CommandContext& context);
std::string CheckPorts(const CliRequest& request);
int RunPorts(CommandContext& context);
std::string CheckIdentify(const CliRequest& request);
int RunIdentify(CommandContext& context);
std::string CheckGet(const CliRequest& request);
int RunGet(CommandContext& context);
std::string CheckSet(const CliRequest& request);
int RunSet(CommandContext& context);
std::string CheckNames(const CliRequest& request);
int RunNames(CommandContext& context);
std::string CheckCache(const CliRequest& request);
int RunCache(CommandContext& context);
std::string CheckSysEx(const CliRequest& request);
int RunSysEx(CommandContext& context);
int ShowSysExFile(CommandContext& context);
std::string CheckPreset(const CliRequest& request);
int RunPreset(CommandContext& context);
std::string CheckCopy(const CliRequest& request);
int RunCopyCommand(CommandContext& context);
std::string CheckNoOperands(const CliRequest& request);
int RunRandomise(CommandContext& context);
int RunAudition(CommandContext& context);
std::string CheckButton(const CliRequest& request);
int RunButton(CommandContext& context);
int RunScreen(CommandContext& context);
std::string CheckKeymap(const CliRequest& request);
int RunKeymap(CommandContext& context);
std::string CheckIns(const CliRequest& request);
int RunIns(CommandContext& context);
std::string CheckSequencerNames(const CliRequest& request);
int RunSequencerNames(CommandContext& context);
std::string CheckSetup(const CliRequest& request);
int RunSetup(CommandContext& context);
// scene save and load: the module's state for a song in a scene file.
std::string CheckScene(const CliRequest& request);
int RunScene(CommandContext& context);
// song-start FILE.mid [--channels LIST]: the current setup as a standard MIDI file.
std::string CheckSongStart(const CliRequest& request);
int RunSongStart(CommandContext& context);
std::string CheckArp(const CliRequest& request);
int RunArp(CommandContext& context);
std::string CheckTuning(const CliRequest& request);
int RunTuning(CommandContext& context);
// tuning import and show, through the tuning editor.
std::string CheckTuningEditor(const CliRequest& request);
int RunTuningEditor(CommandContext& context);
// arp show, export and import through the arp editor; midi show.
std::string CheckArpEditor(const CliRequest& request);
int RunArpEditor(CommandContext& context);
std::string CheckMidi(const CliRequest& request);
int RunMidi(CommandContext& context);
std::string CheckBankMap(const CliRequest& request);
int RunBankMap(CommandContext& context);
std::string CheckBackup(const CliRequest& request);
int RunBackup(CommandContext& context);
std::string CheckRestore(const CliRequest& request);
int RunRestore(CommandContext& context);
std::string CheckDoctor(const CliRequest& request);
int RunDoctor(CommandContext& context);
// preset save-edit and preset doc, which preset hands on.
std::string CheckPresetSaving(const CliRequest& request);
int RunPresetSaving(CommandContext& context);
// library import, find, show, dups, diff, compare, send and tag.
std::string CheckLibrary(const CliRequest& request);
int RunLibrary(CommandContext& context);
// remap: ROM ids of dumps and MIDI files changed for another model; no module asked.
std::string CheckRemap(const CliRequest& request);
int RunRemap(CommandContext& context);
// A preset number, "bank:place" or "edit" (the edit buffer, -1).
std::optional<std::int32_t> ParsePresetWord(const std::string& word);

}  // namespace tonarch
