/*
 * Turns a program's argument list into a CliRequest, or into a one-sentence problem. A local
 * Parser walks the arguments once with a shared index: bare words become the command and then its
 * operands, and options are matched by name in TakeOption, which may advance the index to take the
 * next argument as a value. The texts of --out and --rom are held back until the whole line is
 * read, because their meaning depends on the command. TakeCommandValues then reads them, and
 * CheckCombinations rejects options given to a command that does not take them. ParseCliNumber
 * reads every numeric value, limited to 32 bits.
 */
#include "cli/parsing/CliArguments.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

#include "emulator/model/ModuleProfile.h"

namespace tonarch {

namespace {

// Profile that --virtual falls back to when no profile name follows it.
constexpr std::string_view kDefaultVirtualProfile = "arp32";

// A lone "-" is an operand because the size must exceed one, and a digit after the dash makes a
// negative number: "-h" is an option, while "-5", "-0x10" and "-" are operands.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// Splits "--name=value" into its parts; the value is nothing without "=".
std::pair<std::string_view, std::optional<std::string_view>> SplitOption(std::string_view arg) {
    // Splits at the first '=', so "--title=a=b" gives the value "a=b". "--json=" yields an empty
    // but present value, which still counts as attached.
    const std::size_t equals = arg.find('=');
    if (equals == std::string_view::npos) {
        return {arg, std::nullopt};
    }
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Holds a reference to the argument vector, so it must not outlive it. index_ is shared by Run's
// loop and by Value and TakeVirtual, which advance it to consume a value; the loop's increment
// then steps past that value.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    ParsedArguments Run() {
        CliRequest request;
        bool optionsEnded = false;
        // index_ is a member rather than a loop local so that value-taking helpers can move it
        // forward.
        for (index_ = 0; index_ < args_.size(); ++index_) {
            const std::string& arg = args_[index_];
            // Only the first "--" ends options; a later "--" falls into the operand branch below
            // and is kept as an operand.
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (optionsEnded || !IsOption(arg)) {
                // The first non-option word becomes the command wherever it stands, so "--json
                // names" and "names --json" give the same request.
                if (request.command.empty()) {
                    request.command = arg;
                } else {
                    request.operands.push_back(arg);
                }
                continue;
            }
            // The walk stops at the first bad option, and the arguments after it are not read.
            if (!TakeOption(arg, request)) {
                return {std::nullopt, problem_};
            }
        }
        // These run after the loop so the command is known even when options came before it. The
        // first failure keeps its message in problem_.
        if (!TakeCommandValues(request) || !CheckCombinations(request)) {
            return {std::nullopt, problem_};
        }
        return {std::move(request), {}};
    }

private:
    // Records the message and returns false, so a check can end with "return Fail(...)".
    bool Fail(std::string text) {
        problem_ = std::move(text);
        return false;
    }

    // The value of an option: after "=", else the next argument.
    std::optional<std::string> Value(std::string_view name,
                                     const std::optional<std::string_view>& attached) {
        // A value attached with "=" wins, even an empty one, and no argument is consumed.
        if (attached) {
            return std::string(*attached);
        }
        // With no argument left, "--title" at the end of the line fails here.
        if (index_ + 1 >= args_.size()) {
            Fail(std::string(name) + " needs a value");
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so "--title --json" sets the title to
        // "--json". The pre-increment makes the loop resume after the value.
        return args_[++index_];
    }

    // Reads a value through Value and checks it against the inclusive range lowest to highest.
    template <typename Number>
    bool NumberValue(std::string_view name, const std::optional<std::string_view>& attached,
                     std::int64_t lowest, std::int64_t highest, std::optional<Number>& target) {
        const auto text = Value(name, attached);
        if (!text) {
            return false;
        }
        return NumberText(name, *text, lowest, highest, target);
    }

    template <typename Number>
    bool NumberText(std::string_view name, const std::string& text, std::int64_t lowest,
                    std::int64_t highest, std::optional<Number>& target) {
        // ParseCliNumber already limits the value to 32 bits, and the range narrows it further.
        // For example, "--device-id 0x7f" gives 127, which is above 126 and fails with the text
        // quoted back.
        const auto number = ParseCliNumber(text);
        if (!number || *number < lowest || *number > highest) {
            return Fail(std::string(name) + " needs a number from " + std::to_string(lowest) +
                        " to " + std::to_string(highest) + ", not '" + text + "'");
        }
        // Every range passed at the call sites fits its target type, so the cast keeps the value.
        // A repeated option simply overwrites the earlier one.
        target = static_cast<Number>(*number);
        return true;
    }

    // Matches one option by its name without the "=value" part. Branches that return early skip
    // the final check, which only concerns flags.
    bool TakeOption(std::string_view arg, CliRequest& request) {
        const auto [name, attached] = SplitOption(arg);
        GlobalOptions& options = request.options;
        // 2147483647, which keeps values meant for int fields from overflowing.
        constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
        // Flags only set true, so repeating one is harmless. For value options, the last
        // occurrence wins.
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--no-library") {
            options.noLibrary = true;
        } else if (name == "--json") {
            options.json = true;
        } else if (name == "--refresh") {
            request.refresh = true;
        } else if (name == "--config" || name == "--port") {
            // One read serves both options; the conditional expression picks which member receives
            // the text.
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            (name == "--config" ? options.configuration : options.port) = *text;
        } else if (name == "--virtual") {
            // TakeVirtual decides on its own whether to consume the next argument.
            return TakeVirtual(attached, options);
        } else if (name == "--api") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            // An empty result means the name was not recognised, and that is rejected just below.
            options.api = MidiApiFromName(*text);
            if (!options.api) {
                return Fail("--api takes alsa or jack, not '" + *text + "'");
            }
        } else if (name == "--in") {
            return NumberValue(name, attached, 0, kLargest, options.input);
        } else if (name == "--out") {
            // A device number, or remap's folder: which, the command decides once it is known.
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            // Kept as raw text, since remap wants a folder while other commands want a device
            // number; a later --out replaces an earlier one.
            outText_ = *text;
        } else if (name == "--log-level") {
            // Negative levels are allowed, from -3 up to 9.
            return NumberValue(name, attached, -3, 9, options.logLevel);
        } else if (name == "--timeout") {
            return NumberValue(name, attached, 1, kLargest, options.timeoutMs);
        } else if (name == "--retries") {
            return NumberValue(name, attached, 0, 10, options.retries);
        } else if (name == "--device-id") {
            return NumberValue(name, attached, 0, 126, options.deviceId);
        } else if (name == "--open-loop") {
            request.openLoop = true;
        } else if (name == "--accept-damaged") {
            request.acceptDamaged = true;
        } else if (name == "--overwrite") {
            request.overwrite = true;
        } else if (name == "--list") {
            request.list = true;
        } else if (name == "--only") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            request.only = *text;
        } else if (name == "--from-values") {
            request.fromValues = true;
        } else if (name == "--title" || name == "--description") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            (name == "--title" ? request.title : request.description) = *text;
        } else if (name == "--adopt-device-id") {
            request.adoptDeviceId = true;
        } else if (name == "--rom") {
            // A ROM id, or remap's FROM=TO pairs, as for --out.
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            // Every --rom is kept in order: remap uses all of them, while other commands end up
            // with the last.
            romTexts_.push_back(*text);
        } else if (name == "--section") {
            // Sub-section numbers from 0x10 to 0x25, which is 16 to 37.
            return NumberValue(name, attached, 0x10, 0x25, request.section);
        } else if (name == "--layer") {
            return NumberValue(name, attached, 0, 3, request.layer);
        } else if (name == "--to-layer") {
            return NumberValue(name, attached, 0, 3, request.toLayer);
        } else if (name == "--beats") {
            request.beats = true;
        } else if (name == "--all-user-presets") {
            request.allUserPresets = true;
        } else if (name == "--include-no-category") {
            request.includeNoCategory = true;
        } else if (name == "--keymaps") {
            request.keymaps = true;
        } else if (name == "--install") {
            request.install = true;
        } else if (name == "--quick") {
            request.quick = true;
        } else if (name == "--apply") {
            request.apply = true;
        } else if (name == "--device") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            request.device = *text;
        } else if (name == "--to") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            request.to = *text;
        } else if (name == "--filter" || name == "--sort") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            (name == "--filter" ? request.filter : request.sort) = *text;
        } else if (name == "--kind" || name == "--category" || name == "--tag" ||
                   name == "--place" || name == "--note") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            (name == "--kind"       ? request.kind
             : name == "--category" ? request.category
             : name == "--tag"      ? request.tag
             : name == "--place"    ? request.place
                                    : request.note) = *text;
        } else if (name == "--favourite" || name == "--unfavourite" || name == "--all" ||
                   name == "--confirm" || name == "--remove" || name == "--module") {
            (name == "--favourite"     ? request.favourite
             : name == "--unfavourite" ? request.unfavourite
             : name == "--all"         ? request.all
             : name == "--confirm"     ? request.confirm
             : name == "--remove"      ? request.remove
                                       : request.module) = true;
        } else if (name == "--channels") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            request.channels = *text;
        } else if (name == "--kbm") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            request.keyboardMapping = *text;
        } else if (name == "--track") {
            return NumberValue(name, attached, 0, kLargest, request.track);
        } else if (name == "--quantum" || name == "--centre" || name == "--rows") {
            const auto text = Value(name, attached);
            if (!text) {
                return false;
            }
            (name == "--quantum"  ? request.quantum
             : name == "--centre" ? request.centre
                                  : request.rows) = *text;
        } else if (name == "--count") {
            return NumberValue(name, attached, 1, kLargest, request.count);
        } else if (name == "--for") {
            return NumberValue(name, attached, 1, kLargest, request.forMs);
        } else if (name == "--velocity") {
            return NumberValue(name, attached, 0, 127, request.velocity);
        } else if (name == "--length") {
            return NumberValue(name, attached, 1, kLargest, request.lengthMs);
        } else if (name == "--chords") {
            request.chords = true;
        } else if (name == "--in-place") {
            request.inPlace = true;
        } else if (name == "--dry-run") {
            request.dryRun = true;
        } else if (name == "--with-presets") {
            request.withPresets = true;
        } else {
            // Any other name, including a single-dash letter other than -h, stops the parse.
            return Fail("unknown option " + std::string(name));
        }
        // The named flags were set above, and are now rejected if "=" gave them a value:
        // "--json=1" fails with "--json takes no value".
        if (attached &&
            (name == "--help" || name == "-h" || name == "--version" || name == "--json" ||
             name == "--refresh" || name == "--open-loop" || name == "--accept-damaged" ||
             name == "--from-values" || name == "--beats" || name == "--all-user-presets" ||
             name == "--include-no-category" || name == "--keymaps" || name == "--install" ||
             name == "--adopt-device-id" || name == "--overwrite" || name == "--list" ||
             name == "--chords" || name == "--quick" || name == "--apply" || name == "--in-place" ||
             name == "--dry-run" || name == "--with-presets")) {
            return Fail(std::string(name) + " takes no value");
        }
        return true;
    }

    // --virtual takes a profile only when the next argument names one, so that
    // "--virtual identify" runs identify on the default profile.
    bool TakeVirtual(const std::optional<std::string_view>& attached, GlobalOptions& options) {
        // "--virtual=NAME" must name a known profile; it never falls back to the default.
        if (attached) {
            if (!emulator::FindProfile(*attached)) {
                return Fail("--virtual: no profile '" + std::string(*attached) +
                            "' (profiles: arp32, rack16, small16, tiny32)");
            }
            options.virtualProfile = std::string(*attached);
            return true;
        }
        // The next argument is only peeked at. "--virtual tiny32 identify" consumes tiny32, while
        // "--virtual identify" leaves identify to become the command and uses the default. At the
        // end of the line the default is used.
        if (index_ + 1 < args_.size() && emulator::FindProfile(args_[index_ + 1])) {
            options.virtualProfile = args_[++index_];
        } else {
            options.virtualProfile = std::string(kDefaultVirtualProfile);
        }
        return true;
    }

    // --out and --rom as the command takes them: remap's folder and FROM=TO pairs, every other
    // command's device number and ROM id (the last one given).
    bool TakeCommandValues(CliRequest& request) {
        // remap's folder and FROM=TO texts are passed on unchecked for that command to read.
        if (request.command == "remap") {
            request.romPairs = romTexts_;
            request.outFolder = outText_;
            return true;
        }
        // For every other command, --out must be a device number from 0 to 2147483647.
        if (outText_ && !NumberText("--out", *outText_, 0, std::numeric_limits<std::int32_t>::max(),
                                    request.options.output)) {
            return false;
        }
        // Each --rom is checked, so a bad earlier one fails even when a later one is good. Each
        // good one overwrites request.rom, so the last is kept; ids run from 0 to 8191.
        for (const std::string& text : romTexts_) {
            if (!NumberText("--rom", text, 0, 8191, request.rom)) {
                return false;
            }
        }
        return true;
    }

    // Checks run in a fixed order, so when several options are misplaced only the first one found
    // is reported.
    bool CheckCombinations(const CliRequest& request) {
        const GlobalOptions& options = request.options;
        // --port and --virtual name the devices themselves, so explicit device numbers would
        // conflict with them.
        if (options.port && (options.input || options.output)) {
            return Fail("--port chooses both devices: give it without --in and --out");
        }
        if (options.virtualProfile && (options.port || options.input || options.output)) {
            return Fail("--virtual chooses the devices: give it without --port, --in and --out");
        }
        const bool keymap = request.command == "keymap";
        const bool ins = request.command == "ins" || request.command == "sequencer-names";
        if (request.refresh && request.command != "names" && !keymap) {
            return Fail("--refresh belongs to the names and keymap commands");
        }
        if ((request.filter || request.sort) && request.command != "names") {
            return Fail("--filter and --sort belong to the names command");
        }
        if ((request.beats || request.allUserPresets) && !keymap && !ins) {
            return Fail("--beats and --all-user-presets belong to the keymap and ins commands");
        }
        if ((request.device || request.includeNoCategory || request.keymaps) && !ins) {
            return Fail(
                "--device, --include-no-category and --keymaps belong to ins export and "
                "sequencer-names");
        }
        if (request.install && request.command != "sequencer-names") {
            return Fail("--install belongs to sequencer-names");
        }
        // Subcommands are the first operand; the emptiness test keeps front() from running on an
        // empty list.
        const bool listen = request.command == "sysex" && !request.operands.empty() &&
                            request.operands.front() == "listen";
        if (request.count && !listen) {
            return Fail("--count belongs to sysex listen");
        }
        if (request.forMs && !listen && request.command != "clock") {
            return Fail("--for belongs to sysex listen and clock");
        }
        if ((request.velocity || request.lengthMs || request.chords) && request.command != "play") {
            return Fail("--velocity, --length and --chords belong to play");
        }
        // preset is false without operands, so get and put, and later saveEdit and docSave, may
        // call front() safely.
        const bool preset = request.command == "preset" && !request.operands.empty();
        const bool get = preset && request.operands.front() == "get";
        const bool put = preset && request.operands.front() == "put";
        // copy takes --rom (the source's ROM) and --layer, --to-layer (the layers of a layer
        // part) too; the command checks which kind of copy may have them.
        const bool copy = request.command == "copy";
        const bool arpGet = request.command == "arp" && !request.operands.empty() &&
                            request.operands.front() == "get";
        const bool library = request.command == "library" && !request.operands.empty();
        const bool libraryFind = library && request.operands.front() == "find";
        const bool librarySend = library && request.operands.front() == "send";
        const bool libraryTag = library && request.operands.front() == "tag";
        // copy is accepted here as well, as the note above explains.
        if (request.rom && !get && !arpGet && !copy && !libraryFind) {
            return Fail("--rom belongs to preset get, arp get, copy and library find");
        }
        if ((request.openLoop || request.section) && !get) {
            return Fail("--open-loop and --section belong to preset get");
        }
        const bool setupPut = request.command == "setup" && !request.operands.empty() &&
                              request.operands.front() == "put";
        if (request.adoptDeviceId && !setupPut) {
            return Fail("--adopt-device-id belongs to setup put");
        }
        const bool sceneLoad = request.command == "scene" && !request.operands.empty() &&
                               request.operands.front() == "load";
        if ((request.dryRun || request.withPresets) && !sceneLoad) {
            return Fail("--dry-run and --with-presets belong to scene load");
        }
        if (request.channels && request.command != "song-start") {
            return Fail("--channels belongs to song-start");
        }
        const bool tuningImport = request.command == "tuning" && !request.operands.empty() &&
                                  request.operands.front() == "import";
        if (request.keyboardMapping && !tuningImport) {
            return Fail("--kbm belongs to tuning import");
        }
        if (request.toLayer && !copy) {
            return Fail("--to-layer belongs to copy preset");
        }
        if (request.to && !put && !librarySend) {
            return Fail("--to belongs to preset put and library send");
        }
        if (request.acceptDamaged && !put) {
            return Fail("--accept-damaged belongs to preset put");
        }
        if (request.layer && !get && !put && !copy) {
            return Fail("--layer belongs to preset get and preset put");
        }
        const bool saveEdit = preset && request.operands.front() == "save-edit";
        // The size test guards operands[1] for "preset doc save".
        const bool docSave = preset && request.operands.front() == "doc" &&
                             request.operands.size() > 1 && request.operands[1] == "save";
        if (request.fromValues && !saveEdit) {
            return Fail("--from-values belongs to preset save-edit");
        }
        if ((request.title || request.description) && !docSave) {
            return Fail("--title and --description belong to preset doc save");
        }
        const bool arpImport = request.command == "arp" && !request.operands.empty() &&
                               request.operands.front() == "import";
        const bool midiShow = request.command == "midi";
        if ((request.track || request.quantum) && !arpImport && !midiShow) {
            return Fail("--track and --quantum belong to arp import and midi show");
        }
        if ((request.centre || request.rows) && !arpImport) {
            return Fail("--centre and --rows belong to arp import");
        }
        const bool backup = request.command == "backup";
        if (request.overwrite && !backup && request.command != "remap") {
            return Fail("--overwrite belongs to backup and remap");
        }
        if (request.list && !backup) {
            return Fail("--list belongs to backup");
        }
        if (request.only && !backup && request.command != "restore") {
            return Fail("--only belongs to backup and restore");
        }
        if (request.inPlace && request.command != "remap") {
            return Fail("--in-place belongs to remap");
        }
        // Library options are checked last, reusing the subcommand flags computed here.
        return CheckLibraryOptions(request, libraryFind, librarySend, libraryTag);
    }

    // find, send and tag say which library subcommand the line names. The checks for compare and
    // diff work out their own subcommand.
    bool CheckLibraryOptions(const CliRequest& request, bool find, bool send, bool tag) {
        if ((request.kind || request.category || request.place) && !find) {
            return Fail("--kind, --category and --place belong to library find");
        }
        if (request.tag && !find) {
            return Fail("--tag belongs to library find (library tag takes the tag as operand)");
        }
        if (request.favourite && !find && !tag) {
            return Fail("--favourite belongs to library find and library tag");
        }
        if ((request.unfavourite || request.remove || request.note) && !tag) {
            return Fail("--unfavourite, --remove and --note belong to library tag");
        }
        if (request.confirm && !send) {
            return Fail("--confirm belongs to library send");
        }
        const bool compare = request.command == "library" && !request.operands.empty() &&
                             request.operands.front() == "compare";
        if (request.all && !compare) {
            return Fail("--all belongs to library compare");
        }
        const bool diff = request.command == "library" && !request.operands.empty() &&
                          request.operands.front() == "diff";
        if (request.module && !diff) {
            return Fail("--module belongs to library diff");
        }
        return true;
    }

    // Borrowed from the caller; Run finishes before ParseCliArguments returns.
    const std::vector<std::string>& args_;
    std::size_t index_ = 0;
    // Set by Fail and returned as ParsedArguments::problem.
    std::string problem_;
    // The raw --out text, read only in TakeCommandValues.
    std::optional<std::string> outText_;
    // Raw --rom texts in the order they were given.
    std::vector<std::string> romTexts_;
};

}  // namespace

// Strips one sign, then a "0x" or "0X" prefix, and reads the rest as an unsigned magnitude. For
// example, "-0x10" becomes -16.
std::optional<std::int64_t> ParseCliNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The size must exceed two, so "0x" alone stays decimal. from_chars then stops after the "0"
    // and the end test below rejects the text.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Rejects an empty text such as "+", leftover characters, a second sign such as "--5"
    // (from_chars takes no sign here), and any magnitude too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Positive values go up to 4294967295, and negative ones down to -2147483648 (2 to the 31st
    // power). So "-2147483649" is rejected while "4294967295" is accepted.
    constexpr std::uint64_t kLargestMagnitude = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint64_t kLargestNegative = std::uint64_t{1}
                                               << (std::numeric_limits<std::int32_t>::digits);
    if (magnitude > (negative ? kLargestNegative : kLargestMagnitude)) {
        return std::nullopt;
    }
    // The magnitude is at most 2 to the 32nd minus one, so it fits in int64 and negating it cannot
    // overflow.
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// A fresh Parser per call, so no state carries over from one command line to the next.
ParsedArguments ParseCliArguments(const std::vector<std::string>& args) {
    return Parser(args).Run();
}

}  // namespace tonarch
