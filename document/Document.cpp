#include "document/Document.h"

#include <algorithm>

#include "module/names/ModuleConfiguration.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"

namespace tonarch {

namespace {

constexpr int kTextControllerIsInput = 223;
constexpr int kTextBPortIsOutput = 221;

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Document::Document(MidiDevices& devices, Clock& clock, DeviceDialog* dialog)
    : devices_(devices),
      dialog_(dialog),
      proteus_(devices, clock),
      alternatePort_(this, devices, clock),
      watchWindow_(this, clock) {
    proteus_.SetAlternatePort(&alternatePort_);
}

Document::~Document() {
    StopWatch();
    if (GetConfigurations().GetBool(ConfigOption::TestUI)) {
        proteus_.SimulateDisconnect();
    }
    proteus_.ClosePort();
    alternatePort_.ClosePort();
    proteus_.SetAlternatePort(nullptr);
    ForgetModuleConfiguration();
}

void Document::UpdateChannelChoice() {
    if (channelChoiceHook_) {
        channelChoiceHook_();
    }
}

void Document::OpenModulePort(const DeviceSettings& settings) {
    if (settings.inputPort == -1 || settings.outputPort == -1) {
        return;
    }
    moduleDevices_ = {settings.inputPort, settings.outputPort};
    moduleNames_ = {devices_.InputName(settings.inputPort),
                    devices_.OutputName(settings.outputPort)};
    // The port is closed here: the caches of the module reached until now are written.
    UseModuleConfigurationOf(devices_, settings.inputPort);
    auto& options = GetConfigurations();
    proteus_.OpenPort({.inputDevice = settings.inputPort,
                       .outputDevice = settings.outputPort,
                       .deviceId = static_cast<std::uint8_t>(settings.deviceId),
                       .responseTimeoutMs = options.GetNumber(ConfigOption::LongTimeout),
                       .writeDelayMs = options.GetNumber(ConfigOption::WriteDelay),
                       .sysExDelayMs = options.GetNumber(ConfigOption::SysExDelay),
                       .skipScreenDump = options.GetBool(ConfigOption::SkipScreenDump)});
}

void Document::CloseModulePort() {
    proteus_.ClosePort();
    // The watch looks for what is open, not for what was.
    moduleDevices_ = {-1, -1};
    moduleNames_ = {};
}

void Document::OpenAlternatePort(const DeviceSettings& settings) {
    // A pair with neither side would only time out with a "not responding" message.
    if (settings.controllerPort == -1 && settings.bPort == -1) {
        return;
    }
    alternatePort_.OpenPort(settings.controllerPort, settings.bPort,
                            GetConfigurations().GetNumber(ConfigOption::LongTimeout));
}

ResolvedPorts Document::Resolve(const DeviceSettings& stored) {
    ResolvedPorts resolved = ResolvePorts(stored, devices_.InputNames(), devices_.OutputNames());
    for (const MissingPort& port : resolved.missing) {
        TONARCH_LOG(kLogPorts, "MIDI port %s is not there", port.name);
    }
    if (resolved.settings.inputPort != stored.inputPort ||
        resolved.settings.outputPort != stored.outputPort) {
        TONARCH_LOG(kLogPorts, "The module's MIDI ports %d, %d are found by name as %d, %d",
                    stored.inputPort, stored.outputPort, resolved.settings.inputPort,
                    resolved.settings.outputPort);
    }
    return resolved;
}

bool Document::NewDocument() {
    auto& options = GetConfigurations();
    if (options.GetBool(ConfigOption::TestUI)) {
        proteus_.SimulateConnect();
        return true;
    }
    StopWatch();
    DeviceSettings stored = DeviceSettings::FromOptions(options);
    bool builtIn = false;
    if (stored.inputPort == -1 || stored.outputPort == -1) {
        if (fallback_) {
            TONARCH_LOG(kLogPorts, "No MIDI ports configured: using the built-in virtual module");
            stored.inputPort = fallback_->first;
            stored.outputPort = fallback_->second;
            if (stored.bPort == -1) {
                stored.bPort = fallbackB_;
            }
            builtIn = true;
        } else {
            ConfigureDevice();
            stored = DeviceSettings::FromOptions(options);
        }
    }
    // Numbered as the devices are now: the checks below compare the devices meant.
    ResolvedPorts resolved = Resolve(stored);
    auto askAgain = [&](int text) {
        ShowMessage(nullptr, kMessageBoxOk, true, text);
        ConfigureDevice();
        stored = DeviceSettings::FromOptions(options);
        resolved = Resolve(stored);
    };
    if (resolved.settings.controllerPort != -1 &&
        resolved.settings.controllerPort == resolved.settings.inputPort) {
        askAgain(kTextControllerIsInput);
    }
    if (resolved.settings.bPort != -1 && resolved.settings.bPort == resolved.settings.outputPort) {
        askAgain(kTextBPortIsOutput);
    }
    DeviceSettings& settings = resolved.settings;
    // Still conflicting after the dialog (the user cancelled): that side stays closed.
    if (settings.controllerPort != -1 && settings.controllerPort == settings.inputPort) {
        TONARCH_LOG(kLogWarning, "Controller port left closed: it is the module's input port");
        settings.controllerPort = -1;
    }
    if (settings.bPort != -1 && settings.bPort == settings.outputPort) {
        TONARCH_LOG(kLogWarning, "B port left closed: it is the module's output port");
        settings.bPort = -1;
    }
    CloseModulePort();
    alternatePort_.ClosePort();
    TONARCH_LOG(kLogPorts, "Opening MIDI ports %x, %x, %x, %x", settings.inputPort,
                settings.outputPort, settings.deviceId, settings.controllerPort);
    MissingPorts missing;
    for (const MissingPort& port : resolved.missing) {
        if (port.side == MissingPort::Side::kB || port.side == MissingPort::Side::kController) {
            missing.others.push_back(port.name);
        }
    }
    if (builtIn) {
        waitingFor_.reset();
        SetMissing(missing);
        OpenModulePort(settings);
    } else {
        missing_.others = missing.others;  // told with the module's state
        OpenModuleOrWait(resolved, stored);
        StartWatch();
    }
    OpenAlternatePort(settings);
    return true;
}

void Document::OpenModuleOrWait(const ResolvedPorts& resolved, const DeviceSettings& stored) {
    if (resolved.ModuleMissing()) {
        std::vector<std::string> names;
        for (const MissingPort& port : resolved.missing) {
            if ((port.side == MissingPort::Side::kInput ||
                 port.side == MissingPort::Side::kOutput) &&
                !Listed(names, port.name)) {
                names.push_back(port.name);
            }
        }
        WaitForModulePort(stored, std::move(names), false);
        return;
    }
    waitingFor_.reset();
    MissingPorts missing = missing_;
    missing.module.clear();
    missing.gone = false;
    SetMissing(std::move(missing));
    OpenModulePort(resolved.settings);
}

void Document::WaitForModulePort(const DeviceSettings& wanted, std::vector<std::string> names,
                                 bool gone) {
    // Nothing is opened meanwhile: a port opened on nothing would only end in the time-out's
    // message, again at every look.
    waitingFor_ = wanted;
    moduleDevices_ = {-1, -1};
    moduleNames_ = {};
    MissingPorts missing = missing_;
    missing.module = std::move(names);
    missing.gone = gone;
    SetMissing(std::move(missing));
}

void Document::SetMissing(MissingPorts missing) {
    missing_ = std::move(missing);
    if (missingPortsHook_) {
        missingPortsHook_();
    }
}

void Document::StartWatch() {
    watching_ = true;
    watchWindow_.SetTimer(kWatchTimerId, kPortWatchMs);
}

void Document::StopWatch() {
    watching_ = false;
    watchWindow_.KillTimer(kWatchTimerId);
}

std::int32_t Document::OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                             std::intptr_t /*data*/, bool& handled) {
    if (message == kHiddenWindowTimer && code == kWatchTimerId) {
        handled = true;
        WatchPorts();
    }
    return 0;
}

void Document::WatchAlternatePorts(const std::vector<std::string>& inputs,
                                   const std::vector<std::string>& outputs) {
    if (missing_.others.empty()) {
        return;
    }
    ResolvedPorts found =
        ResolvePorts(DeviceSettings::FromOptions(GetConfigurations()), inputs, outputs);
    for (const MissingPort& port : found.missing) {
        if (port.side == MissingPort::Side::kB || port.side == MissingPort::Side::kController) {
            return;
        }
    }
    TONARCH_LOG(kLogPorts, "MIDI port %s is there: opening it", missing_.others.front());
    DeviceSettings& settings = found.settings;
    if (settings.controllerPort != -1 && settings.controllerPort == settings.inputPort) {
        settings.controllerPort = -1;
    }
    if (settings.bPort != -1 && settings.bPort == settings.outputPort) {
        settings.bPort = -1;
    }
    alternatePort_.ClosePort();
    MissingPorts missing = missing_;
    missing.others.clear();
    SetMissing(std::move(missing));
    OpenAlternatePort(settings);
}

void Document::WatchPorts() {
    if (!watching_) {
        return;
    }
    const std::vector<std::string> inputs = devices_.InputNames();
    const std::vector<std::string> outputs = devices_.OutputNames();
    WatchAlternatePorts(inputs, outputs);
    if (waitingFor_) {
        const ResolvedPorts found = ResolvePorts(*waitingFor_, inputs, outputs);
        if (found.ModuleMissing()) {
            return;
        }
        TONARCH_LOG(kLogPorts, "MIDI port %s is there: opening it", waitingFor_->inputName);
        const DeviceSettings stored = *waitingFor_;
        OpenModuleOrWait(found, stored);
        return;
    }
    const auto& [input, output] = moduleNames_;
    if (input.empty() || output.empty() || (Listed(inputs, input) && Listed(outputs, output))) {
        return;
    }
    // The system does not tell of a device unplugged: its port is simply no longer listed (or
    // listed under a new address, which the port open on the old one no longer reaches).
    std::vector<std::string> gone;
    if (!Listed(inputs, input)) {
        gone.push_back(input);
    }
    if (!Listed(outputs, output) && !Listed(gone, output)) {
        gone.push_back(output);
    }
    TONARCH_LOG(kLogWarning, "MIDI port %s is gone: waiting for it to come back", gone.front());
    DeviceSettings wanted = DeviceSettings::FromOptions(GetConfigurations());
    wanted.inputPort = moduleDevices_.first;
    wanted.outputPort = moduleDevices_.second;
    wanted.inputName = input;
    wanted.outputName = output;
    CloseModulePort();
    WaitForModulePort(wanted, std::move(gone), true);
}

bool Document::ConfigureDevice() {
    if (dialog_ == nullptr) {
        return false;
    }
    auto& options = GetConfigurations();
    const std::vector<std::string> inputs = devices_.InputNames();
    const std::vector<std::string> outputs = devices_.OutputNames();
    // The current choice as the devices are numbered now; a port that is not there is offered
    // as no choice.
    const DeviceSettings before =
        ResolvePorts(DeviceSettings::FromOptions(options), inputs, outputs).settings;
    DeviceSettings chosen = before;
    // With no ports stored the built-in virtual module is in use: the lists show it, not a blank.
    if (fallback_ && (chosen.inputPort == -1 || chosen.outputPort == -1) &&
        chosen.inputName.empty() && chosen.outputName.empty()) {
        chosen.inputPort = fallback_->first;
        chosen.outputPort = fallback_->second;
    }
    if (!dialog_->Run(chosen, inputs, outputs)) {
        return false;
    }
    NameChosenPorts(chosen, inputs, outputs);
    const DeviceChanges changes = ApplyDeviceSettings(options, before, chosen);
    proteus_.SetDelays(chosen.writeDelay, chosen.sysExDelay);
    // The ports as they are take the new time-out at once; a port reopened below takes it anyway.
    proteus_.SetConnectTimeout(chosen.longTimeout);
    alternatePort_.SetConnectTimeout(chosen.longTimeout);
    if (changes.modulePort) {
        CloseModulePort();
    }
    if (changes.alternatePort) {
        alternatePort_.ClosePort();
        MissingPorts missing = missing_;
        missing.others.clear();
        SetMissing(std::move(missing));
    }
    return true;
}

void Document::ConfigureMidiCommand() {
    TONARCH_LOG(kLogPorts, "Attempting to configure MIDI ports");
    if (!ConfigureDevice()) {
        return;
    }
    const DeviceSettings stored = DeviceSettings::FromOptions(GetConfigurations());
    TONARCH_LOG(kLogPorts, "Configure MIDI ports successful - opening ports %x, %x, %x, %x",
                stored.inputPort, stored.outputPort, stored.deviceId, stored.controllerPort);
    if (GetConfigurations().GetBool(ConfigOption::TestUI)) {
        proteus_.SimulateDisconnect();
        proteus_.SimulateDisconnect();
    } else {
        const ResolvedPorts resolved = Resolve(stored);
        if (!proteus_.IsInputOpen() && !proteus_.IsOutputOpen()) {
            OpenModuleOrWait(resolved, stored);
            StartWatch();
        }
        if (!alternatePort_.IsInputOpen() && !alternatePort_.IsOutputOpen()) {
            OpenAlternatePort(resolved.settings);
        }
    }
    if (refreshViewsHook_) {
        refreshViewsHook_();
    }
}

}  // namespace tonarch
