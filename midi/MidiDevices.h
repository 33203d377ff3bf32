#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiDevice.h"

namespace tonarch {

// What the editor's and the command line's built-in virtual module is called in the device lists
// (emulator/BuiltInVirtualModule): a device of exactly this name is that module.
inline constexpr const char* kBuiltInVirtualModuleName = "Tonarch Virtual Module";

// The devices the program can open: the union of its backends, numbered in a stable order (the
// backends in the order they were added, each backend's devices in its own order). Device
// numbers are what the user chooses in the port settings.
class MidiDevices {
public:
    void AddBackend(std::shared_ptr<MidiBackend> backend);
    void RemoveBackend(const std::shared_ptr<MidiBackend>& backend);

    std::vector<std::string> InputNames();
    std::vector<std::string> OutputNames();
    int InputCount() { return static_cast<int>(InputNames().size()); }
    int OutputCount() { return static_cast<int>(OutputNames().size()); }

    MidiResult OpenInput(int device, MidiDeviceCallback* callback, std::unique_ptr<MidiInput>& out);
    MidiResult OpenOutput(int device, MidiDeviceCallback* callback,
                          std::unique_ptr<MidiOutput>& out);

    // The device's product name; empty when there is no such device.
    std::string InputName(int device);
    std::string OutputName(int device);

    // The text for an error code of any backend; "Unknown error" when there is none.
    std::string ErrorText(bool isInput, MidiResult code);

private:
    std::vector<std::shared_ptr<MidiBackend>> Snapshot();

    std::mutex mutex_;
    std::vector<std::shared_ptr<MidiBackend>> backends_;
};

// The process-wide device list the program opens its ports on. The application adds its backends
// at start; tests build MidiDevices of their own.
MidiDevices& GetMidiDevices();

}  // namespace tonarch
