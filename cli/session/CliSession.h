#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/parsing/CliArguments.h"

namespace tonarch {

class CliConsole;
class CliProgress;
class Clock;
struct CliEnvironment;
class GlobalConfigurations;
class GlobalResources;
class MidiDevices;
class Proteus;
class RawMidiPort;
class RtMidiBackend;
namespace emulator {
class BuiltInVirtualModule;
class VirtualModulePort;
}  // namespace emulator

// For tests: called with the built-in virtual module right after a run creates it (to arm its
// faults, or give it the memory a previous run left) and again before it goes at the end of the
// run (to keep that memory). Empty hooks do nothing.
struct VirtualModuleHooks {
    std::function<void(emulator::VirtualModulePort&)> started;
    std::function<void(emulator::VirtualModulePort&)> ending;
};
void SetVirtualModuleHooks(VirtualModuleHooks hooks);

// The devices and device id one run talks to.
struct CliPorts {
    int input = -1;
    int output = -1;
    std::uint8_t deviceId = 0;
};

// What a command runs in, put together as the editor puts it together: the configuration chosen
// by --config (its options, cache file name and resource documents; never the editor's instance
// lock, so the program may run beside the editor as long as they do not share a device), and the
// device list with the built-in virtual module first, then the system's devices, so that device
// numbers are the editor's.
//
// A run on another module than the configuration's (other devices, device id or virtual
// profile) makes the remembered capabilities unknown for the run and again afterwards, and puts
// the configuration's device id back, so that the editor asks its own module anew.
class CliSession {
public:
    CliSession(const GlobalOptions& options, CliConsole& console,
               const CliEnvironment& environment);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // The configuration and its resource documents.
    void StartConfiguration();
    // The built-in virtual module and the system's MIDI devices; with --virtual only the
    // module, so that no MIDI system is opened at all.
    void StartDevices();

    GlobalConfigurations& Options();
    GlobalResources& Resources();
    MidiDevices& Devices();
    Clock& GetClock();
    const std::string& ConfigurationName() const { return configurationName_; }

    // The configuration the module's data of this run is kept under (its caches above all), told
    // from the command line and the options alone, before any device is listed: the built-in
    // virtual module's own ("Virtual Module") with --virtual, or when the run would fall back to
    // it (the built-in module is device 0 of the lists). ChoosePorts tells it again from the
    // device chosen.
    void ChooseModuleConfiguration();
    // The configuration's devices as they are numbered now: a port stored with its name is found
    // by that name (its stored number preferred among equal names), -1 when it is not there,
    // its name then in missing (input, output); a port stored without a name by its number. The
    // built-in virtual module's when none are configured, as the editor falls back to it.
    std::pair<int, int> ConfiguredDevices(std::pair<std::string, std::string>* missing = nullptr);
    // The devices and device id of this run. False, reported, when a device is not there.
    // Every command that talks to the module comes here first: the copies of the module's own
    // setup and edit preset that an interrupted backup or restore left are named then, once a
    // run, as notes.
    bool ChoosePorts(CliPorts& ports);
    // How long a reply may take: --timeout, else the option LongTimeout.
    std::uint32_t ResponseTimeout();

    // Opens the module object on the ports and waits until its connection sequence has read
    // the module. False, reported, when it did not connect.
    bool Connect(Proteus& proteus, const CliPorts& ports, CliProgress& progress);
    // Opens the devices without the module object and waits until both are open.
    bool OpenRaw(RawMidiPort& port, const CliPorts& ports);

    bool StopRequested() const { return stop_ != nullptr && stop_->load(); }
    // The device's name, or its number when it has none.
    std::string InputName(int device);
    std::string OutputName(int device);

private:
    std::optional<int> FindDevice(bool input, const std::string& name);

    const GlobalOptions& options_;
    CliConsole& console_;
    const std::atomic<bool>* stop_;
    Clock* clock_;
    MidiDevices* devices_;
    std::string configurationName_;
    std::unique_ptr<GlobalResources> resources_;
    std::unique_ptr<emulator::BuiltInVirtualModule> virtualModule_;
    std::shared_ptr<RtMidiBackend> systemDevices_;
    std::uint32_t configuredDeviceId_ = 0;
    bool otherModule_ = false;
    bool restoreAfterRun_ = false;
    bool keptCopiesNamed_ = false;
};

}  // namespace tonarch
