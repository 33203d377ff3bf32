#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/AlternatePort.h"
#include "document/DeviceSettings.h"
#include "module/link/Proteus.h"

namespace tonarch {

// Shows the "Configure Device" dialog: the lists of devices, the current choice selected. On
// OK it checks the choice (ConfirmDeviceSettings) and stays open until it passes; returns true
// with the choice in settings when the user confirmed.
class DeviceDialog {
public:
    virtual ~DeviceDialog() = default;
    virtual bool Run(DeviceSettings& settings, const std::vector<std::string>& inputs,
                     const std::vector<std::string>& outputs) = 0;
};

// The single document: it owns the module object and the alternate port, opens them on the
// configured devices, and lets the user choose the devices.
class Document {
public:
    Document(MidiDevices& devices, Clock& clock, DeviceDialog* dialog);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Ports used when none are configured yet (the built-in virtual module), so that a first
    // start connects without asking; nothing is written to the options.
    // bPort: the output that reaches the module's channels 16 to 31, when it has one.
    void SetFallbackPorts(int input, int output, int bPort = -1) {
        fallback_ = std::pair{input, output};
        fallbackB_ = bPort;
    }

    // Opens the configured ports (asking for them when they are missing or conflict).
    bool NewDocument();
    // The dialog and its application; true when the user confirmed.
    bool ConfigureDevice();
    // The Configure MIDI command: the dialog, then reopening what it closed.
    void ConfigureMidiCommand();

    Proteus& Module() { return proteus_; }
    // The devices the module's port was last opened on (input, output); -1 for none.
    std::pair<int, int> ModuleDevices() const { return moduleDevices_; }
    AlternatePort& Alternate() { return alternatePort_; }

    // Called when the alternate port connects: the views update their choice of channels.
    void SetChannelChoiceHook(std::function<void()> hook) { channelChoiceHook_ = std::move(hook); }
    void SetRefreshViewsHook(std::function<void()> hook) { refreshViewsHook_ = std::move(hook); }
    void UpdateChannelChoice();

private:
    void OpenModulePort(const DeviceSettings& settings);
    void OpenAlternatePort(const DeviceSettings& settings);

    MidiDevices& devices_;
    DeviceDialog* dialog_;
    Proteus proteus_;
    AlternatePort alternatePort_;
    std::optional<std::pair<int, int>> fallback_;
    int fallbackB_ = -1;
    std::pair<int, int> moduleDevices_{-1, -1};
    std::function<void()> channelChoiceHook_;
    std::function<void()> refreshViewsHook_;
};

}  // namespace tonarch
