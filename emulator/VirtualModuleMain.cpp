// tonarch-virtual-module: modules of the family on the system's MIDI server, for the editor or
// any other MIDI program to talk to. Runs until interrupted; the user memory of the first module
// can be kept in a file between runs.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/BuiltInVirtualModule.h"
#include "emulator/MidiServerAttachment.h"
#include "emulator/StateFile.h"
#include "emulator/VirtualModulePort.h"
#include "midi/RtMidiBackend.h"
#include "services/ProgramVersion.h"

namespace tonarch::emulator {
namespace {

// Settings gathered from the command line and handed to Run. A bare invocation gets these
// defaults, apart from api, which ParseOptions first takes from the environment.
struct Options {
    MidiApi api = MidiApi::Alsa;
    std::string name = BuiltInVirtualModule::kDeviceName;
    std::string profile = "arp32";
    // The first module's MIDI device id, 0x10 = 16. With modules set to 3, the port holds modules
    // at ids 16, 17 and 18.
    int deviceId = 0x10;
    int modules = 1;
    // Empty means no state file: nothing is loaded and nothing is saved.
    std::string stateFile;
    // timing, behaviours and link are copied to the port and to every module in Run. ParseOptions
    // only sets their flags and their millisecond values converted to microseconds.
    TimingModel timing;
    ModuleBehaviours behaviours;
    LinkModel link;
};

// Printed on standard output for --help, and on standard error after an unknown option.
void Usage(std::ostream& out) {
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
           "  --loopback             send back what arrives, unanswered (a Midi Through port)\n"
           "  --drop-fast-edits      drop edits less than 20 ms apart (\"SysEx too fast\")\n"
           "  --lock-after-dump      ignore edits after a preset dump until reselected\n"
           "  --silent-buttons       do not echo remote button messages\n"
           "  --no-tuning-dumps      leave tuning dump requests unanswered\n"
           "  --space-packets        space open-loop dump blocks by the packet delay (405)\n"
           "  --list-profiles        list the profiles and exit\n"
           "  --version              print the version and exit\n";
}

// Parses a whole argument as an int in any form std::stoi accepts with base 0, so "16", "0x10" and
// "020" all give 16. A trailing remainder such as "16ms" leaves used short of the size and gives
// nothing. stoi's exceptions for no digits or a value out of int range also give nothing. Negative
// values pass here, and the caller rejects them.
std::optional<int> Number(std::string_view text) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(std::string(text), &used, 0);
        return used == text.size() ? std::optional<int>(value) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Nothing when the arguments are wrong (the reason is printed) or the program is done.
std::optional<Options> ParseOptions(int argc, char** argv, bool& done) {
    Options options;
    // The environment's choice is taken first so that a later --api overrides it; Alsa is the
    // fallback.
    options.api = MidiApiFromEnvironment(MidiApi::Alsa);
    // argv[0] is the program's own name and is skipped.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop's ++i then steps
        // past the value. An option given last with no value prints a message and gives nothing.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                std::cerr << arg << " needs a value\n";
                return std::nullopt;
            }
            return args[++i];
        };
        // --help, --version and --list-profiles end parsing at once, with done set so that main
        // exits with 0. Options after them are not looked at.
        if (arg == "--help") {
            Usage(std::cout);
            done = true;
            return std::nullopt;
        } else if (arg == "--version") {
            std::cout << "tonarch-virtual-module " << ProgramVersionText() << "\n";
            done = true;
            return std::nullopt;
        } else if (arg == "--list-profiles") {
            for (const ModuleProfile& profile : AllProfiles()) {
                std::cout << profile.key << ": " << profile.description << "\n";
            }
            done = true;
            return std::nullopt;
        } else if (arg == "--api") {
            const auto text = value();
            // Both a missing value and a name MidiApiFromName does not know end parsing here.
            const auto api = text ? MidiApiFromName(*text) : std::nullopt;
            if (!api) {
                std::cerr << "unknown MIDI server\n";
                return std::nullopt;
            }
            options.api = *api;
        } else if (arg == "--name" || arg == "--profile" || arg == "--state") {
            // The conditional expression below picks which string member receives the value, so
            // the three options share one assignment.
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            (arg == "--name"      ? options.name
             : arg == "--profile" ? options.profile
                                  : options.stateFile) = std::string(*text);
        } else if (arg == "--device-id" || arg == "--modules" || arg == "--latency-ms" ||
                   arg == "--jitter-ms" || arg == "--longest-message") {
            const auto text = value();
            const auto number = text ? Number(*text) : std::nullopt;
            // Negative numbers are refused for all five numeric options, so device ids, counts and
            // times never go below zero.
            if (!number || *number < 0) {
                std::cerr << arg << " needs a number\n";
                return std::nullopt;
            }
            if (arg == "--device-id") {
                options.deviceId = *number;
            } else if (arg == "--modules") {
                options.modules = *number;
            } else if (arg == "--jitter-ms") {
                // Milliseconds become microseconds: --jitter-ms 3 gives 3000.
                options.link.jitterUs = static_cast<std::uint32_t>(*number) * 1000u;
            } else if (arg == "--longest-message") {
                options.link.longestWhole = static_cast<std::size_t>(*number);
            } else {
                // The remaining case is --latency-ms, the processing time before each reply, also
                // kept in microseconds.
                options.timing.processingUs = static_cast<std::uint32_t>(*number) * 1000u;
            }
        } else if (arg == "--loopback") {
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
            std::cerr << "unknown option " << arg << "\n";
            Usage(std::cerr);
            return std::nullopt;
        }
    }
    // Every module's id must fit in 0..126. With deviceId 16 and modules 3 the last id is 18, and
    // 19 <= 127 passes. deviceId 126 with modules 2 would need id 127 and is refused, and modules
    // 0 is refused too.
    if (options.deviceId > 126 || options.modules < 1 || options.deviceId + options.modules > 127) {
        std::cerr << "device ids must lie between 0 and 126\n";
        return std::nullopt;
    }
    return options;
}

// Builds the port, loads the state, opens the server ports, then waits for SIGINT or SIGTERM
// before closing and saving. Returns 2 for an unknown profile and 1 when loading, opening or
// saving fails.
int Run(const Options& options) {
    const auto profile = FindProfile(options.profile);
    if (!profile) {
        std::cerr << "unknown profile " << options.profile << "\n";
        return 2;
    }
    // Termination requests are taken by this thread, so they are blocked before any other
    // thread starts and inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    VirtualModulePort port;
    // Modules are added one per consecutive id, each with the same behaviour flags. WithModule
    // hands back whatever its callback returns, as the load and save below rely on, so this
    // callback returns a value that is not used.
    for (int i = 0; i < options.modules; ++i) {
        port.AddModule(*profile, static_cast<std::uint8_t>(options.deviceId + i));
        port.WithModule(static_cast<std::size_t>(i), [&](VirtualModule& module) {
            module.Behaviours() = options.behaviours;
            return 0;
        });
    }
    // Timing and link are set once for the whole port, after all modules exist.
    port.SetTiming(options.timing);
    port.SetLink(options.link);
    std::string error;
    // A state file that does not exist yet is not an error: that run starts without loading and
    // writes the file on exit. Only the first module, index 0, is loaded and saved.
    if (!options.stateFile.empty() && std::filesystem::exists(options.stateFile)) {
        const bool loaded = port.WithModule(0, [&](VirtualModule& module) {
            return LoadModuleStateFile(module, options.stateFile, error);
        });
        // A file that exists but cannot be read, or holds no module state, stops the program
        // before any server port is created.
        if (!loaded) {
            std::cerr << "cannot load the state: " << error << "\n";
            return 1;
        }
    }
    // The backend and the attachment live until Run returns. The attachment's destructor calls
    // Close again, which then finds the ports already released.
    RtMidiBackend backend(options.api);
    MidiServerAttachment attachment(port, backend);
    // The ports are named "<name> in" and "<name> out"; on failure the error text already says
    // which of the two could not be made.
    if (!attachment.Open(options.name, error)) {
        std::cerr << error << " (" << MidiApiName(options.api) << ")\n";
        return 1;
    }
    // std::endl flushes this line at once, so a reader of standard output sees it as soon as the
    // ports exist.
    std::cout << "ready: " << profile->key << " at device id " << options.deviceId << " on "
              << MidiApiName(options.api) << " ports \"" << options.name << " in\" and \""
              << options.name << " out\"" << std::endl;
    int received = 0;
    // sigwait returns once SIGINT or SIGTERM is pending. Both are blocked in every thread, so they
    // wait here instead of ending the process. received holds which one came but is not looked at.
    sigwait(&signals, &received);
    // Closing first stops the input and removes the sink. The counts below are then final, and no
    // further input reaches the modules while the first module's memory is saved.
    attachment.Close();
    // On standard error, so that a script that lost a message can tell on which side.
    const MidiServerAttachment::Traffic traffic = attachment.Counts();
    std::cerr << "traffic: " << traffic.received << " messages received, " << traffic.sent
              << " sent, " << traffic.lostOnInput << " lost on input" << std::endl;
    // Saving happens whenever a state file was named, even if none was loaded at start.
    if (!options.stateFile.empty()) {
        const bool saved = port.WithModule(0, [&](VirtualModule& module) {
            return SaveModuleStateFile(module, options.stateFile, error);
        });
        if (!saved) {
            std::cerr << "cannot save the state: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace tonarch::emulator

// Exit codes: 0 after a normal run or after --help, --version or --list-profiles; 2 for bad
// arguments or an unknown profile; 1 for failures at run time and for any std::exception thrown on
// the way.
int main(int argc, char** argv) {
    try {
        bool done = false;
        const auto options = tonarch::emulator::ParseOptions(argc, argv, done);
        if (!options) {
            return done ? 0 : 2;
        }
        return tonarch::emulator::Run(*options);
    } catch (const std::exception& e) {
        std::cerr << "tonarch-virtual-module: " << e.what() << "\n";
        return 1;
    }
}
