#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/RtMidiBackend.h"

namespace tonarch {

// The options that hold for every command.
struct GlobalOptions {
    std::optional<std::string> configuration;   // --config NAME
    std::optional<int> input;                   // --in N
    std::optional<int> output;                  // --out N
    std::optional<std::string> port;            // --port NAME
    std::optional<std::string> virtualProfile;  // --virtual [PROFILE]
    std::optional<MidiApi> api;                 // --api alsa|jack
    std::optional<int> logLevel;                // --log-level N
    std::optional<std::uint32_t> timeoutMs;     // --timeout MS
    std::optional<std::uint32_t> retries;       // --retries N
    std::optional<int> deviceId;                // --device-id N
    bool json = false;
    bool noLibrary = false;  // --no-library
    bool help = false;
    bool version = false;
};

// One command line, taken apart.
struct CliRequest {
    GlobalOptions options;
    std::string command;  // empty when the line names none
    std::vector<std::string> operands;
    // Options of single commands.
    bool refresh = false;                // names and keymap --refresh
    std::optional<std::string> filter;   // names --filter TEXT
    std::optional<std::string> sort;     // names --sort name|cat|location|id
    std::optional<int> count;            // sysex listen --count N
    std::optional<std::uint32_t> forMs;  // sysex listen --for MS
    // preset get and put.
    std::optional<int> rom;         // --rom ROM
    bool openLoop = false;          // --open-loop
    std::optional<int> section;     // --section SUB
    std::optional<int> layer;       // --layer N
    std::optional<std::string> to;  // --to PRESET|edit
    bool acceptDamaged = false;     // --accept-damaged
    // copy preset: the destination layer of a layer part (--layer is the source layer).
    std::optional<int> toLayer;  // --to-layer N
    // keymap and ins export.
    bool beats = false;                 // --beats
    bool allUserPresets = false;        // --all-user-presets
    bool includeNoCategory = false;     // --include-no-category
    bool keymaps = false;               // --keymaps
    std::optional<std::string> device;  // --device NAME
    // sequencer-names.
    bool install = false;  // --install
    // setup put.
    bool adoptDeviceId = false;  // --adopt-device-id
    // song-start.
    std::optional<std::string> channels;  // --channels LIST
    // tuning import.
    std::optional<std::string> keyboardMapping;  // --kbm MAP
    // backup and restore.
    std::optional<std::string> only;  // --only KINDS
    bool overwrite = false;           // --overwrite
    bool list = false;                // --list
    // preset save-edit and preset doc save.
    bool fromValues = false;                 // --from-values
    std::optional<std::string> title;        // --title TEXT
    std::optional<std::string> description;  // --description TEXT
    // arp import and midi show.
    std::optional<int> track;            // --track T
    std::optional<std::string> quantum;  // --quantum none|NAME
    std::optional<std::string> centre;   // --centre NOTE
    std::optional<std::string> rows;     // --rows LIST
    // play.
    std::optional<std::uint32_t> velocity;  // --velocity N
    std::optional<std::uint32_t> lengthMs;  // --length MS
    bool chords = false;                    // --chords
    // library.
    std::optional<std::string> kind;      // --kind preset|arp|setup|tuning
    std::optional<std::string> category;  // --category NAME
    std::optional<std::string> tag;       // --tag NAME
    std::optional<std::string> place;     // --place TEXT
    std::optional<std::string> note;      // --note TEXT
    bool favourite = false;               // --favourite
    bool unfavourite = false;             // --unfavourite
    bool all = false;                     // --all
    bool confirm = false;                 // --confirm
    bool remove = false;                  // --remove
    bool module = false;                  // --module (library diff: against the module now)
    // scene load.
    bool dryRun = false;       // --dry-run
    bool withPresets = false;  // --with-presets
    // doctor.
    bool quick = false;  // --quick
    bool apply = false;  // --apply
    // remap: --rom and --out take texts there, not the numbers they take elsewhere.
    std::vector<std::string> romPairs;     // --rom FROM=TO, each in turn
    std::optional<std::string> outFolder;  // --out FOLDER
    bool inPlace = false;                  // --in-place
};

// The request, or the reason the line is wrong (one sentence, without the program's name).
struct ParsedArguments {
    std::optional<CliRequest> request;
    std::string problem;
};

// Options may stand before or after the command; "--" ends them, so that an operand may start
// with a dash. A negative number ("-5") is an operand, never an option.
ParsedArguments ParseCliArguments(const std::vector<std::string>& args);

// A whole number as the command line writes it: decimal, or hexadecimal after "0x"; a sign is
// allowed. Nothing for anything else or a number beyond 32 bits.
std::optional<std::int64_t> ParseCliNumber(std::string_view text);

}  // namespace tonarch
