/*
 * Turns the command line of tonarch-virtual-module into a VirtualModuleOptions, or into the first
 * problem found, and then applies those options to a port. Parsing reads arguments left to right,
 * and each option that takes a value consumes the next argument. The range checks that involve
 * several options run only after the whole line has been read. SetUpVirtualModulePort then adds
 * the modules at consecutive device ids and hands timing, link and fault settings to the port.
 */
#include "emulator/attachments/VirtualModuleOptions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "emulator/model/ParameterTable.h"

namespace tonarch::emulator {
namespace {

// The upper bound of anything OptionNumber accepts: 4294967295 passes, 4294967296 fails.
constexpr std::uint64_t kLargestOptionNumber = std::numeric_limits<std::uint32_t>::max();
// Counts and milliseconds are held to this bound so that the later casts to int keep their value.
constexpr std::uint64_t kLargestOptionCount = std::numeric_limits<std::int32_t>::max();

// A whole number of 32 bits without a sign: decimal, or hexadecimal after "0x".
std::optional<std::uint64_t> OptionNumber(std::string_view text) {
    int base = 10;
    // The size check makes a bare "0x" stay decimal, so it fails when the parse stops at the 'x'.
    // "0x1F" reads as 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed, so "12ms" fails. from_chars on an unsigned type takes no
    // sign, so "-1" fails as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > kLargestOptionNumber) {
        return std::nullopt;
    }
    return value;
}

// PARAMETER=VALUE: a parameter number as OptionNumber reads it, a signed decimal value that a
// parameter message can carry (14 bits with a sign).
std::optional<ValueAnswerRule> ValueAnswer(std::string_view text) {
    // These limits are the 14-bit ranges: values are signed, and parameter numbers run from 0 to
    // 16383.
    constexpr std::int32_t kLowestValue = -8192;
    constexpr std::int32_t kHighestValue = 8191;
    constexpr std::uint64_t kHighestParameter = 16383;
    // The split is at the first '='. For "1=2=3", the value text "2=3" fails the end check below.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const auto parameter = OptionNumber(text.substr(0, equals));
    const std::string_view valueText = text.substr(equals + 1);
    std::int32_t value = 0;
    // A signed parse: a leading '-' is accepted but a '+' is not. For example, "0x10=-5" gives
    // parameter 16 with value -5.
    const auto [end, error] =
        std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (!parameter || *parameter > kHighestParameter || valueText.empty() || error != std::errc() ||
        end != valueText.data() + valueText.size() || value < kLowestValue ||
        value > kHighestValue) {
        return std::nullopt;
    }
    // The parameter fits int32 because it was checked against 16383.
    return ValueAnswerRule{static_cast<std::int32_t>(*parameter), value};
}

// Leaves options empty and the action at kRun, which is how the caller tells a wrong line from a
// request. showUsage is set only for an option the parser does not know.
ParsedVirtualModuleOptions WrongOptions(std::string problem, bool showUsage = false) {
    ParsedVirtualModuleOptions parsed;
    parsed.problem = std::move(problem);
    parsed.showUsage = showUsage;
    return parsed;
}

// The options stay empty, so the caller must check the action before the options.
ParsedVirtualModuleOptions OptionsAction(VirtualModuleAction action) {
    ParsedVirtualModuleOptions parsed;
    parsed.action = action;
    return parsed;
}

}  // namespace

// The defaults printed here must be kept in step with the initialisers in VirtualModuleOptions.
void PrintVirtualModuleUsage(std::ostream& out) {
    out << "usage: tonarch-virtual-module [options]\n"
           "  --api alsa|jack        MIDI server (default alsa, or TONARCH_MIDI_API)\n"
           "  --name NAME            port names: NAME in, NAME out\n"
           "  --profile KEY          module profile (see --list-profiles; default arp32)\n"
           "  --device-id N          MIDI device id of the first module (default 16)\n"
           "  --modules N            modules on the port, at consecutive device ids\n"
           "  --state FILE           load the first module's user memory, save it on exit\n"
           "  --wire-speed           MIDI wire speed (320 us a byte each way)\n"
           "  --latency-ms N         processing time before each reply\n"
           "  --jitter-ms N          each reply up to N ms later still, drawn message by message\n"
           "  --longest-message N    cut messages longer than N bytes, both ways (a poor bridge)\n"
           "  --lose-one-in N        lose one message in N at random, both ways (N at least 2)\n"
           "  --seed S               seed of the random losses and jitter (default 1): the same\n"
           "                         seed loses the same messages of the same traffic\n"
           "  --loopback             send back what arrives, unanswered (a Midi Through port)\n"
           "  --drop-fast-edits      drop edits less than 20 ms apart (\"SysEx too fast\")\n"
           "  --lock-after-dump      ignore edits after a preset dump until reselected\n"
           "  --silent-buttons       do not echo remote button messages\n"
           "  --no-tuning-dumps      leave tuning dump requests unanswered\n"
           "  --space-packets        space open-loop dump blocks by the packet delay (405)\n"
           "  --answer-value PARAMETER=VALUE\n"
           "                         answer every request for PARAMETER's value with VALUE\n"
           "                         (-8192 to 8191), in every layer and preset, as a module\n"
           "                         that reports a value outside its range (repeatable)\n"
           "  --list-profiles        list the profiles and exit\n"
           "  --version              print the version and exit\n"
           "  --help                 print the options and exit\n";
}

// A repeated option overwrites the earlier one, except --answer-value, which collects rules. For
// example, "--device-id 5 --modules 2" puts modules at ids 5 and 6.
ParsedVirtualModuleOptions ParseVirtualModuleOptions(const std::vector<std::string>& args,
                                                     MidiApi api) {
    VirtualModuleOptions options;
    options.api = api;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // For the last argument the value is an empty view, so hasValue must be checked before
        // text is trusted.
        const std::string_view text = hasValue ? std::string_view(args[i + 1]) : std::string_view();
        // These three return as soon as they are seen. "--help --bogus" prints the help, while
        // "--bogus --help" reports the unknown option.
        if (arg == "--help") {
            return OptionsAction(VirtualModuleAction::kHelp);
        } else if (arg == "--version") {
            return OptionsAction(VirtualModuleAction::kVersion);
        } else if (arg == "--list-profiles") {
            return OptionsAction(VirtualModuleAction::kListProfiles);
        } else if (arg == "--api") {
            // A missing value and an unknown name give the same message.
            const auto chosen = hasValue ? MidiApiFromName(text) : std::nullopt;
            if (!chosen) {
                return WrongOptions("unknown MIDI server");
            }
            options.api = *chosen;
            ++i;
        } else if (arg == "--name" || arg == "--profile" || arg == "--state") {
            if (!hasValue) {
                return WrongOptions(std::string(arg) + " needs a value");
            }
            (arg == "--name"      ? options.name
             : arg == "--profile" ? options.profile
                                  : options.stateFile) = std::string(text);
            ++i;
        } else if (arg == "--device-id" || arg == "--modules" || arg == "--latency-ms" ||
                   arg == "--jitter-ms" || arg == "--longest-message") {
            // Zero passes for all five options.
            const auto number = hasValue ? OptionNumber(text) : std::nullopt;
            if (!number || *number > kLargestOptionCount) {
                return WrongOptions(std::string(arg) + " needs a number");
            }
            if (arg == "--device-id") {
                options.deviceId = static_cast<int>(*number);
            } else if (arg == "--modules") {
                options.modules = static_cast<int>(*number);
            } else if (arg == "--jitter-ms") {
                // Milliseconds become microseconds here: --jitter-ms 5 gives 5000.
                options.link.jitterUs = static_cast<std::uint32_t>(*number) * 1000u;
            } else if (arg == "--longest-message") {
                // CutToLink treats values below 2 as no limit, so 0 and 1 leave messages whole.
                options.link.longestWhole = static_cast<std::size_t>(*number);
            } else {
                // This branch is --latency-ms. It sets the modules' processing time in timing, not
                // a latency in link.
                options.timing.processingUs = static_cast<std::uint32_t>(*number) * 1000u;
            }
            ++i;
        } else if (arg == "--lose-one-in") {
            // One in 1 would lose everything, one in 0 means nothing.
            const auto number = hasValue ? OptionNumber(text) : std::nullopt;
            // The upper bound is the 32-bit limit of OptionNumber, so the cast keeps the value.
            if (!number || *number < 2) {
                return WrongOptions("--lose-one-in needs a number of 2 or more");
            }
            options.loseOneIn = static_cast<std::uint32_t>(*number);
            ++i;
        } else if (arg == "--seed") {
            const auto number = hasValue ? OptionNumber(text) : std::nullopt;
            if (!number) {
                return WrongOptions("--seed needs a number from 0 to 4294967295");
            }
            // Any 32-bit value, 0 included, is a valid seed.
            options.seed = static_cast<std::uint32_t>(*number);
            ++i;
        } else if (arg == "--answer-value") {
            const auto rule = hasValue ? ValueAnswer(text) : std::nullopt;
            if (!rule) {
                return WrongOptions(
                    "--answer-value needs PARAMETER=VALUE with a value from -8192 to 8191");
            }
            // A rule is refused when no parameter table entry exists for that number.
            if (FindParameterSpec(rule->parameter) == nullptr) {
                return WrongOptions("--answer-value: no module has parameter " +
                                    std::to_string(rule->parameter));
            }
            // The plan takes the first rule for a parameter, the command line the last.
            std::erase_if(options.valueAnswers, [&](const ValueAnswerRule& given) {
                return given.parameter == rule->parameter;
            });
            options.valueAnswers.push_back(*rule);
            ++i;
        } else if (arg == "--loopback") {
            // Flags take no value, so i is not advanced.
            options.link.loopback = true;
        } else if (arg == "--wire-speed") {
            options.timing.wireSpeed = true;
        } else if (arg == "--drop-fast-edits") {
            options.behaviours.dropFastEdits = true;
        } else if (arg == "--lock-after-dump") {
            options.behaviours.lockEditsAfterPresetDump = true;
        } else if (arg == "--silent-buttons") {
            options.behaviours.silentButtons = true;
        } else if (arg == "--no-tuning-dumps") {
            options.behaviours.silentTuningDumps = true;
        } else if (arg == "--space-packets") {
            options.behaviours.spaceOpenLoopPackets = true;
        } else {
            // Only this problem asks for the usage text to be printed.
            return WrongOptions("unknown option " + std::string(arg), true);
        }
    }
    // This check runs after the loop, so the order of --device-id and --modules does not matter.
    // Device ids cannot be negative, because OptionNumber has no sign. An id of 126 with one
    // module passes, while 120 with 8 modules fails (128 > 127).
    if (options.deviceId > 126 || options.modules < 1 || options.deviceId + options.modules > 127) {
        return WrongOptions("device ids must lie between 0 and 126");
    }
    // The seed is copied after the loop, so --seed may come before or after --jitter-ms.
    options.link.jitterSeed = options.seed;
    ParsedVirtualModuleOptions parsed;
    parsed.options = std::move(options);
    return parsed;
}

void SetUpVirtualModulePort(VirtualModulePort& port, const ModuleProfile& profile,
                            const VirtualModuleOptions& options) {
    // Index i names the module just added only while the port starts with no modules, because
    // AddModule returns the size less one.
    for (int i = 0; i < options.modules; ++i) {
        port.AddModule(profile, static_cast<std::uint8_t>(options.deviceId + i));
        port.WithModule(static_cast<std::size_t>(i), [&](VirtualModule& module) {
            // Every module gets the same behaviours.
            module.Behaviours() = options.behaviours;
            return 0;
        });
    }
    // SetLink also reseeds the jitter draws from link.jitterSeed.
    port.SetTiming(options.timing);
    port.SetLink(options.link);
    port.WithFaults([&](FaultPlan& faults) {
        if (options.loseOneIn != 0) {
            // Both directions use the same seed and the same one-in-N rate.
            faults.DropAtRandom(options.seed, options.loseOneIn);
            faults.LoseIncomingAtRandom(options.seed, options.loseOneIn);
        }
        // Rules are applied in command-line order, and the parser has already removed earlier
        // duplicates.
        for (const ValueAnswerRule& rule : options.valueAnswers) {
            faults.AnswerValue(rule);
        }
    });
}

}  // namespace tonarch::emulator
