/*
 * Builds what a command-line run works in and tears it down again: the chosen configuration with
 * its options, cache file and resource documents, the device list with the built-in virtual module
 * ahead of the system's MIDI backend, and the ports and device id. StartConfiguration must come
 * before StartDevices, ChoosePorts and Connect, which read the configuration's stored device id or
 * its resource documents. When ChoosePorts finds the run on another module than the
 * configuration's, Connect forgets the remembered capabilities, and the destructor forgets them
 * again and restores the device id. Connect and OpenRaw pump messages until connected, stopped or
 * given up.
 */
#include "cli/session/CliSession.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

#include "application/ApplicationStartup.h"
#include "application/ConfigurationFileName.h"
#include "cli/output/CliConsole.h"
#include "cli/output/CliProgress.h"
#include "cli/session/CliEnvironment.h"
#include "cli/session/RawMidiPort.h"
#include "emulator/attachments/BuiltInVirtualModule.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/MidiDevices.h"
#include "midi/RtMidiBackend.h"
#include "module/Proteus.h"
#include "module/librarian/backup/ModuleBackup.h"
#include "module/names/ModuleConfiguration.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// The profile key of the built-in module; ChoosePorts counts a --virtual profile other than this
// one as another module.
constexpr std::string_view kBuiltInProfile = "arp32";

// Used by FindDevice to compare device names without regard to case; each byte goes to
// std::tolower as an unsigned char.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A function-local static, so hooks once set stay for every session the process runs afterwards,
// until they are set again.
VirtualModuleHooks& Hooks() {
    static VirtualModuleHooks hooks;
    return hooks;
}

}  // namespace

void SetVirtualModuleHooks(VirtualModuleHooks hooks) {
    Hooks() = std::move(hooks);
}

CliSession::CliSession(const GlobalOptions& options, CliConsole& console,
                       const CliEnvironment& environment)
    : options_(options),
      console_(console),
      stop_(environment.stop),
      clock_(environment.clock),
      devices_(environment.devices) {}

// Teardown order: the options are put back first, then the module configuration is forgotten (only
// if StartConfiguration ran), then the system backend leaves the device list, and last the virtual
// module is handled.
CliSession::~CliSession() {
    if (restoreAfterRun_) {
        Options().SetNumber(ConfigOption::Capabilities, 0);
        Options().SetNumber(ConfigOption::DeviceId, configuredDeviceId_);
    }
    if (resources_) {
        ForgetModuleConfiguration();
    }
    if (systemDevices_) {
        Devices().RemoveBackend(systemDevices_);
    }
    // Flush comes before the ending hook is handed the port; without a hook the module is only
    // destroyed.
    if (virtualModule_ && Hooks().ending) {
        virtualModule_->Flush();
        Hooks().ending(virtualModule_->Port());
    }
    virtualModule_.reset();
}

GlobalConfigurations& CliSession::Options() {
    return GetConfigurations();
}

GlobalResources& CliSession::Resources() {
    return *resources_;
}

MidiDevices& CliSession::Devices() {
    // A test's list from the environment when one was given, else the process-wide list; GetClock
    // makes the same choice for the clock.
    return devices_ != nullptr ? *devices_ : GetMidiDevices();
}

Clock& CliSession::GetClock() {
    return clock_ != nullptr ? *clock_ : SystemClock();
}

void CliSession::StartConfiguration() {
    // Runs once per session: later calls keep the first configuration.
    if (resources_) {
        return;
    }
    // As the editor takes its command line: no name is the default configuration, whose cache
    // file keeps its old name; any other name gives its cache file a name of its own.
    const std::string given = options_.configuration.value_or("");
    // When ConfigurationFileName gives no file name, both the configuration name and the cache
    // file take the defaults. Otherwise the cache file is that file name plus '.xml', so a file
    // name 'studio' gives 'studio.xml'.
    const std::optional<std::string> fileName = ConfigurationFileName(given);
    configurationName_ = fileName ? given : std::string(kDefaultConfigurationName);
    const std::string cacheFile =
        fileName ? *fileName + ".xml" : std::string(ApplicationStartup::kDefaultCacheFile);
    GlobalConfigurations& options = Options();
    resources_ = std::make_unique<GlobalResources>(options, GetSettingsStore());
    // The documents are read only: the editor owns them and saves them.
    resources_->Init();
    options.SetConfigurationName(configurationName_);
    options.SetText(ConfigOption::ConfigFile, cacheFile);
    // Read once the configuration name and cache file are set on the options. ChoosePorts compares
    // against it, and the destructor writes it back.
    configuredDeviceId_ = Proteus::StoredDeviceId(options);
}

void CliSession::StartDevices() {
    // Runs once per session. StartConfiguration must come first, since the built-in module's
    // device id is configuredDeviceId_, which is 0 until then.
    if (virtualModule_) {
        return;
    }
    // The built-in module answers at the configuration's device id, as the editor's does; a
    // module asked for with --virtual answers at this run's.
    const std::string profileKey = options_.virtualProfile.value_or(std::string(kBuiltInProfile));
    // An unknown profile key falls back to the ARP module profile rather than failing.
    const std::optional<emulator::ModuleProfile> profile = emulator::FindProfile(profileKey);
    // The run's device id applies only together with --virtual. Without --virtual, the built-in
    // module keeps the configuration's id even when a device id is given.
    const auto deviceId =
        static_cast<std::uint8_t>(options_.virtualProfile && options_.deviceId
                                      ? static_cast<std::uint32_t>(*options_.deviceId)
                                      : configuredDeviceId_);
    // Created on the device list before any system backend is added, which keeps it ahead of the
    // system's devices.
    virtualModule_ = std::make_unique<emulator::BuiltInVirtualModule>(
        Devices(), profile ? *profile : emulator::ArpModuleProfile(), deviceId, GetClock());
    if (Hooks().started) {
        Hooks().started(virtualModule_->Port());
    }
    // This run talks to nothing else with --virtual; a run on a device list of its own (a test)
    // leaves the system's devices alone.
    if (options_.virtualProfile || devices_ != nullptr) {
        return;
    }
    // Only reached without --virtual and on the process's own list. The API is --api when given,
    // else MidiApiFromEnvironment with ALSA handed in.
    systemDevices_ = std::make_shared<RtMidiBackend>(
        options_.api.value_or(MidiApiFromEnvironment(MidiApi::Alsa)));
    // Kept in systemDevices_ so that the destructor can take this backend out again.
    Devices().AddBackend(systemDevices_);
}

void CliSession::ChooseModuleConfiguration() {
    StartConfiguration();
    // Decided without choosing ports: with --virtual, or with neither --port nor --input and the
    // configured input at 0. That last case covers no devices configured, since ConfiguredDevices
    // then gives {0, 0}. --output alone does not count.
    const bool builtIn = options_.virtualProfile ||
                         (!options_.port && !options_.input && ConfiguredDevices().first == 0);
    GetConfigurations().SetModuleConfigurationName(builtIn ? kVirtualModuleConfigurationName
                                                           : std::string_view());
}

std::pair<int, int> CliSession::ConfiguredDevices(std::pair<std::string, std::string>* missing) {
    // The options keep "no device" as 0xFFFFFFFF, which reads back as -1.
    auto input = static_cast<int>(Options().GetNumber(ConfigOption::InputPort));
    auto output = static_cast<int>(Options().GetNumber(ConfigOption::OutputPort));
    // Either side unset sends both to the virtual module: input 3 with output 0xFFFFFFFF gives {0,
    // 0}, not {3, 0}.
    if (input == -1 || output == -1) {
        return {0, 0};
    }
    // The system numbers its devices in the order they appeared: the name says which is meant.
    const std::string inputName = Options().GetText(ConfigOption::InputPortName);
    const std::string outputName = Options().GetText(ConfigOption::OutputPortName);
    // The stored number is passed to FindInput as the one preferred among devices of that name. A
    // name not found yields -1 and is recorded in missing, while a port without a stored name
    // keeps its number unchecked.
    if (!inputName.empty()) {
        input = Devices().FindInput(inputName, input);
        if (input == -1 && missing != nullptr) {
            missing->first = inputName;
        }
    }
    if (!outputName.empty()) {
        output = Devices().FindOutput(outputName, output);
        if (output == -1 && missing != nullptr) {
            missing->second = outputName;
        }
    }
    return {input, output};
}

std::optional<int> CliSession::FindDevice(bool input, const std::string& name) {
    const std::vector<std::string> names = input ? Devices().InputNames() : Devices().OutputNames();
    const std::string wanted = Lower(name);
    std::vector<int> matches;
    // An exact name, ignoring case, wins at once, even over earlier partial matches. Otherwise
    // exactly one device whose name contains the text is accepted. With 'USB MIDI 1' and 'USB MIDI
    // 2', 'usb midi 2' picks 1, while 'usb midi' is refused and listed as '0 USB MIDI 1, 1 USB
    // MIDI 2'.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (Lower(names[i]) == wanted) {
            return static_cast<int>(i);
        }
        if (Lower(names[i]).find(wanted) != std::string::npos) {
            matches.push_back(static_cast<int>(i));
        }
    }
    const char* side = input ? "input" : "output";
    if (matches.empty()) {
        console_.Error(
            Format("no MIDI %s device matches '%s' (see tonarch-cli ports)", side, name));
        return std::nullopt;
    }
    if (matches.size() > 1) {
        std::string listed;
        for (const int match : matches) {
            listed += (listed.empty() ? "" : ", ") + std::to_string(match) + " " +
                      names[static_cast<std::size_t>(match)];
        }
        console_.Error(Format("'%s' matches several MIDI %s devices: %s", name, side, listed));
        return std::nullopt;
    }
    return matches.front();
}

bool CliSession::ChoosePorts(CliPorts& ports) {
    // std::exchange marks the notes as given, so they appear on the first call only, even if this
    // call fails further on.
    if (!std::exchange(keptCopiesNamed_, true)) {
        for (const std::string& note : ModuleBackup::KeptPutBackNotes()) {
            console_.Note(note);
        }
    }
    std::pair<std::string, std::string> missing;
    auto [input, output] = ConfiguredDevices(&missing);
    // Keeps the configured pair (with -1 for a missing name) so that otherModule_ can compare the
    // final choice against it.
    const auto configured = std::pair{input, output};
    // A configured port that is not there is said at once, unless this run names its own.
    const bool ownPorts = options_.virtualProfile || options_.port;
    // A missing configured port fails only when nothing overrides it: --virtual or --port replace
    // both sides, while --input or --output replace just their own side.
    for (const auto& [name, side, chosen] :
         {std::tuple{missing.first, "input", options_.input.has_value()},
          std::tuple{missing.second, "output", options_.output.has_value()}}) {
        if (!name.empty() && !ownPorts && !chosen) {
            console_.Error(
                Format("the configured MIDI %s port '%s' is not there (see tonarch-cli ports)",
                       side, name));
            return false;
        }
    }
    // Overrides apply in this order, each later one winning: configured devices, then device 0 for
    // --virtual, then --port by name for both sides, then --input and --output by number.
    if (options_.virtualProfile) {
        input = 0;
        output = 0;
    }
    if (options_.port) {
        const std::optional<int> foundInput = FindDevice(true, *options_.port);
        // The output is searched only when the input was found, so a bad --port reports one error,
        // not two.
        const std::optional<int> foundOutput =
            foundInput ? FindDevice(false, *options_.port) : std::nullopt;
        if (!foundInput || !foundOutput) {
            return false;
        }
        input = *foundInput;
        output = *foundOutput;
    }
    input = options_.input.value_or(input);
    output = options_.output.value_or(output);
    // Asked by number, so that the system's devices are only listed when they are wanted.
    if (Devices().InputName(input).empty()) {
        console_.Error(Format("there is no MIDI input device %d (see tonarch-cli ports)", input));
        return false;
    }
    if (Devices().OutputName(output).empty()) {
        console_.Error(Format("there is no MIDI output device %d (see tonarch-cli ports)", output));
        return false;
    }
    ports.input = input;
    ports.output = output;
    // The built-in virtual module's data is its own, never the configuration's module's.
    UseModuleConfigurationOf(Devices(), input);
    // A given device id wins here, with or without --virtual, unlike in StartDevices.
    ports.deviceId = static_cast<std::uint8_t>(
        options_.deviceId ? static_cast<std::uint32_t>(*options_.deviceId) : configuredDeviceId_);
    // With configured devices {2, 2}, --virtual moves the run to {0, 0}, so it is another module.
    // With nothing configured ({0, 0}), --virtual arp32 at the configured id is not another
    // module, but any other profile is.
    otherModule_ = std::pair{input, output} != configured ||
                   ports.deviceId != configuredDeviceId_ ||
                   (options_.virtualProfile && *options_.virtualProfile != kBuiltInProfile);
    return true;
}

std::uint32_t CliSession::ResponseTimeout() {
    // A --timeout of 0 is still taken as given; only its absence falls back to the option.
    return options_.timeoutMs ? *options_.timeoutMs
                              : Options().GetNumber(ConfigOption::LongTimeout);
}

std::string CliSession::InputName(int device) {
    const std::string name = Devices().InputName(device);
    // A device named Synth reads 'Synth' with quotes, and an unnamed device 4 reads 4.
    return name.empty() ? std::to_string(device) : "'" + name + "'";
}

std::string CliSession::OutputName(int device) {
    const std::string name = Devices().OutputName(device);
    return name.empty() ? std::to_string(device) : "'" + name + "'";
}

bool CliSession::Connect(Proteus& proteus, const CliPorts& ports, CliProgress& progress) {
    GlobalConfigurations& options = Options();
    // Zeroed now so that this connection asks the module afresh. restoreAfterRun_ makes the
    // destructor zero it again and restore the device id after the run.
    if (otherModule_) {
        // What the configuration remembers of its own module does not hold for this one.
        options.SetNumber(ConfigOption::Capabilities, 0);
        restoreAfterRun_ = true;
    }
    // The program draws its own progress instead of the editor's notice of a first connection.
    proteus.Caches().SetAnnounceCacheBuild(false);
    // Retries change only when given; otherwise the module object keeps its own count.
    if (options_.retries) {
        proteus.SetRequestRetries(static_cast<int>(*options_.retries));
    }
    // resources_ is null unless StartConfiguration ran first.
    proteus.SetNamesDocument(resources_.get());
    proteus.AddListener(&progress);
    console_.ClearDetail();
    const std::uint32_t timeout = ResponseTimeout();
    // Names one device when input and output are the same, as in "the module at device id 16 on
    // 'Synth'"; otherwise both names are joined by ' / '.
    const std::string where = Format(
        "the module at device id %d on %s", ports.deviceId,
        ports.input == ports.output ? InputName(ports.input)
                                    : InputName(ports.input) + " / " + OutputName(ports.output));
    if (!proteus.OpenPort({.inputDevice = ports.input,
                           .outputDevice = ports.output,
                           .deviceId = ports.deviceId,
                           .responseTimeoutMs = timeout,
                           .writeDelayMs = options.GetNumber(ConfigOption::WriteDelay),
                           .sysExDelayMs = options.GetNumber(ConfigOption::SysExDelay),
                           .skipScreenDump = options.GetBool(ConfigOption::SkipScreenDump)})) {
        progress.Clear();
        console_.ErrorWithDetail("cannot open the MIDI devices of " + where);
        return false;
    }
    // The whole connection sequence runs inside the dispatch of the connect notification, so
    // after each round either the module is read, or the sequence gave up (the module object
    // saw the connection but is not initialised, or closed the devices after a time-out).
    while (!proteus.IsInitialised()) {
        if (StopRequested()) {
            progress.Clear();
            console_.Error("interrupted");
            return false;
        }
        const bool pumped = proteus.PumpMessages();
        console_.DrainLog();
        if (proteus.IsInitialised()) {
            break;
        }
        // Gives up when pumping reports false, when the module connected without being
        // initialised, or when both devices are closed.
        if (!pumped || proteus.IsModuleConnected() ||
            (!proteus.IsInputOpen() && !proteus.IsOutputOpen())) {
            progress.Clear();
            // A detail equal to the device-not-responding text means the module stayed silent, so
            // the error names the wait, as in 'no reply within 3000 ms from …'. Any other detail
            // gets the general wording.
            const bool silent = console_.Detail() == StringText(kMessageDeviceNotResponding);
            console_.ErrorWithDetail(silent
                                         ? Format("no reply within %u ms from %s", timeout, where)
                                         : "cannot connect to " + where);
            return false;
        }
    }
    progress.Clear();
    console_.ClearDetail();
    return true;
}

// Waits as Connect does, but on the raw port, with no connection sequence and no progress to
// clear; done once both devices report open.
bool CliSession::OpenRaw(RawMidiPort& port, const CliPorts& ports) {
    console_.ClearDetail();
    const std::string where = ports.input == ports.output
                                  ? InputName(ports.input)
                                  : InputName(ports.input) + " / " + OutputName(ports.output);
    if (!port.OpenPort(ports.input, ports.output, ResponseTimeout())) {
        console_.ErrorWithDetail("cannot open the MIDI devices " + where);
        return false;
    }
    while (!port.HasConnected()) {
        if (StopRequested()) {
            console_.Error("interrupted");
            return false;
        }
        const bool pumped = port.PumpMessages();
        console_.DrainLog();
        if (port.HasConnected()) {
            break;
        }
        // Gives up when pumping reports false or when both devices are closed.
        if (!pumped || (!port.IsInputOpen() && !port.IsOutputOpen())) {
            console_.ErrorWithDetail("the MIDI devices " + where + " did not open");
            return false;
        }
    }
    console_.ClearDetail();
    return true;
}

}  // namespace tonarch
