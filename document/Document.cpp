#include "document/Document.h"

#include "module/names/ModuleConfiguration.h"
#include "platform/UserMessages.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"

namespace tonarch {

namespace {

constexpr int kTextControllerIsInput = 223;
constexpr int kTextBPortIsOutput = 221;

}  // namespace

Document::Document(MidiDevices& devices, Clock& clock, DeviceDialog* dialog)
    : devices_(devices),
      dialog_(dialog),
      proteus_(devices, clock),
      alternatePort_(this, devices, clock) {
    proteus_.SetAlternatePort(&alternatePort_);
}

Document::~Document() {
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

void Document::OpenAlternatePort(const DeviceSettings& settings) {
    // A pair with neither side would only time out with a "not responding" message.
    if (settings.controllerPort == -1 && settings.bPort == -1) {
        return;
    }
    alternatePort_.OpenPort(settings.controllerPort, settings.bPort,
                            GetConfigurations().GetNumber(ConfigOption::LongTimeout));
}

bool Document::NewDocument() {
    auto& options = GetConfigurations();
    if (options.GetBool(ConfigOption::TestUI)) {
        proteus_.SimulateConnect();
        return true;
    }
    DeviceSettings settings = DeviceSettings::FromOptions(options);
    if (settings.inputPort == -1 || settings.outputPort == -1) {
        if (fallback_) {
            TONARCH_LOG(kLogPorts, "No MIDI ports configured: using the built-in virtual module");
            settings.inputPort = fallback_->first;
            settings.outputPort = fallback_->second;
            if (settings.bPort == -1) {
                settings.bPort = fallbackB_;
            }
        } else {
            ConfigureDevice();
            settings = DeviceSettings::FromOptions(options);
        }
    }
    if (settings.controllerPort != -1 && settings.controllerPort == settings.inputPort) {
        ShowMessage(nullptr, kMessageBoxOk, true, kTextControllerIsInput);
        ConfigureDevice();
        settings = DeviceSettings::FromOptions(options);
    }
    if (settings.bPort != -1 && settings.bPort == settings.outputPort) {
        ShowMessage(nullptr, kMessageBoxOk, true, kTextBPortIsOutput);
        ConfigureDevice();
        settings = DeviceSettings::FromOptions(options);
    }
    // Still conflicting after the dialog (the user cancelled): that side stays closed.
    if (settings.controllerPort != -1 && settings.controllerPort == settings.inputPort) {
        TONARCH_LOG(kLogWarning, "Controller port left closed: it is the module's input port");
        settings.controllerPort = -1;
    }
    if (settings.bPort != -1 && settings.bPort == settings.outputPort) {
        TONARCH_LOG(kLogWarning, "B port left closed: it is the module's output port");
        settings.bPort = -1;
    }
    proteus_.ClosePort();
    alternatePort_.ClosePort();
    TONARCH_LOG(kLogPorts, "Opening MIDI ports %x, %x, %x, %x", settings.inputPort,
                settings.outputPort, settings.deviceId, settings.controllerPort);
    OpenModulePort(settings);
    OpenAlternatePort(settings);
    return true;
}

bool Document::ConfigureDevice() {
    if (dialog_ == nullptr) {
        return false;
    }
    auto& options = GetConfigurations();
    const DeviceSettings before = DeviceSettings::FromOptions(options);
    DeviceSettings chosen = before;
    // With no ports stored the built-in virtual module is in use: the lists show it, not a blank.
    if (fallback_ && (chosen.inputPort == -1 || chosen.outputPort == -1)) {
        chosen.inputPort = fallback_->first;
        chosen.outputPort = fallback_->second;
    }
    if (!dialog_->Run(chosen, devices_.InputNames(), devices_.OutputNames())) {
        return false;
    }
    const DeviceChanges changes = ApplyDeviceSettings(options, before, chosen);
    proteus_.SetDelays(chosen.writeDelay, chosen.sysExDelay);
    // The ports as they are take the new time-out at once; a port reopened below takes it anyway.
    proteus_.SetConnectTimeout(chosen.longTimeout);
    alternatePort_.SetConnectTimeout(chosen.longTimeout);
    if (changes.modulePort) {
        proteus_.ClosePort();
    }
    if (changes.alternatePort) {
        alternatePort_.ClosePort();
    }
    return true;
}

void Document::ConfigureMidiCommand() {
    TONARCH_LOG(kLogPorts, "Attempting to configure MIDI ports");
    if (!ConfigureDevice()) {
        return;
    }
    const DeviceSettings settings = DeviceSettings::FromOptions(GetConfigurations());
    TONARCH_LOG(kLogPorts, "Configure MIDI ports successful - opening ports %x, %x, %x, %x",
                settings.inputPort, settings.outputPort, settings.deviceId,
                settings.controllerPort);
    if (GetConfigurations().GetBool(ConfigOption::TestUI)) {
        proteus_.SimulateDisconnect();
        proteus_.SimulateDisconnect();
    } else {
        if (!proteus_.IsInputOpen() && !proteus_.IsOutputOpen()) {
            OpenModulePort(settings);
        }
        if (!alternatePort_.IsInputOpen() && !alternatePort_.IsOutputOpen()) {
            OpenAlternatePort(settings);
        }
    }
    if (refreshViewsHook_) {
        refreshViewsHook_();
    }
}

}  // namespace tonarch
