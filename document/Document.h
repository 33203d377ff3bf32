#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/AlternatePort.h"
#include "document/DeviceSettings.h"
#include "module/Proteus.h"
#include "platform/threads/HiddenWindow.h"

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

// The configured ports that are not there, as the main window names them.
struct MissingPorts {
    // The module's ports being looked for (input first, a name once): nothing of the module's is
    // open meanwhile, and they are looked for every kPortWatchMs.
    std::vector<std::string> module;
    // The module's ports were open and went away (unplugged) rather than missing at the start.
    bool gone = false;
    // A B or controller port that was not there when the alternate port opened; the alternate
    // port opens again with it once it is listed.
    std::vector<std::string> others;

    bool Any() const { return !module.empty() || !others.empty(); }
    bool operator==(const MissingPorts&) const = default;
};

// The single document: it owns the module object and the alternate port, opens them on the
// configured devices (found by their names first), lets the user choose the devices, and watches
// the module's devices come and go.
class Document : private HiddenWindowEvents {
public:
    // How often the device lists are looked at for the module's ports.
    static constexpr std::uint32_t kPortWatchMs = 2000;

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

    // Opens the configured ports (asking for them when they are not configured or conflict). A
    // module port configured by name that is not there is not opened: it is waited for.
    bool NewDocument();
    // The dialog and its application; true when the user confirmed.
    bool ConfigureDevice();
    // The Configure MIDI command: the dialog, then reopening what it closed.
    void ConfigureMidiCommand();

    Proteus& Module() { return proteus_; }
    // The devices the module's port was last opened on (input, output); -1 for none.
    std::pair<int, int> ModuleDevices() const { return moduleDevices_; }
    AlternatePort& Alternate() { return alternatePort_; }
    // The names of the devices the module's port was last opened on (input, output); empty when
    // none is open or a device had no name.
    const std::pair<std::string, std::string>& ModulePortNames() const { return moduleNames_; }

    // One look at the device lists (what the watch's timer does every kPortWatchMs, on the
    // thread of the windows): while a module port is waited for, opens it once both of its
    // devices are there; while it is open, closes it when one of its devices is no longer
    // listed, and waits for it to come back; a B or controller port that was missing reopens
    // the alternate port once it is listed. Nothing while no configured port is watched (the
    // built-in module, TestUI).
    void WatchPorts();
    // The watch's mailbox: its timer's messages are dispatched by whoever drains the ports'.
    HiddenWindow& PortWatchWindow() { return watchWindow_; }
    const MissingPorts& Missing() const { return missing_; }
    // Called whenever Missing() changed.
    void SetMissingPortsHook(std::function<void()> hook) { missingPortsHook_ = std::move(hook); }

    // Called when the alternate port connects: the views update their choice of channels.
    void SetChannelChoiceHook(std::function<void()> hook) { channelChoiceHook_ = std::move(hook); }
    void SetRefreshViewsHook(std::function<void()> hook) { refreshViewsHook_ = std::move(hook); }
    void UpdateChannelChoice();

private:
    static constexpr std::uintptr_t kWatchTimerId = 1;

    // The stored choice as the devices are numbered now.
    ResolvedPorts Resolve(const DeviceSettings& stored);
    // Opens the module's port on the resolved devices, or waits for the ones missing.
    void OpenModuleOrWait(const ResolvedPorts& resolved, const DeviceSettings& stored);
    void OpenModulePort(const DeviceSettings& settings);
    void CloseModulePort();
    void OpenAlternatePort(const DeviceSettings& settings);
    void WaitForModulePort(const DeviceSettings& wanted, std::vector<std::string> names, bool gone);
    void SetMissing(MissingPorts missing);
    // Reopens the alternate port once the B or controller port it lacked is listed.
    void WatchAlternatePorts(const std::vector<std::string>& inputs,
                             const std::vector<std::string>& outputs);
    void StartWatch();
    void StopWatch();
    std::int32_t OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                       std::intptr_t data, bool& handled) override;

    MidiDevices& devices_;
    DeviceDialog* dialog_;
    Proteus proteus_;
    AlternatePort alternatePort_;
    std::optional<std::pair<int, int>> fallback_;
    int fallbackB_ = -1;
    std::pair<int, int> moduleDevices_{-1, -1};
    std::pair<std::string, std::string> moduleNames_;
    // The module's ports being waited for: their names and the numbers stored with them.
    std::optional<DeviceSettings> waitingFor_;
    MissingPorts missing_;
    bool watching_ = false;
    std::function<void()> channelChoiceHook_;
    std::function<void()> refreshViewsHook_;
    std::function<void()> missingPortsHook_;
    // Last: destroyed first, so that no timer reaches a document on its way out.
    HiddenWindow watchWindow_;
};

}  // namespace tonarch
