#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "midi/MidiDevice.h"

namespace tonarch {

// What the editor's and the command line's built-in virtual module is called in the device lists
// (emulator/attachments/BuiltInVirtualModule): a device of exactly this name is that module.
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

    // The device a remembered name stands for now (FindDeviceByName over the current list); -1
    // when it is not there.
    int FindInput(std::string_view name, int preferred = -1);
    int FindOutput(std::string_view name, int preferred = -1);

    // The text for an error code of any backend; "Unknown error" when there is none.
    std::string ErrorText(bool isInput, MidiResult code);

private:
    std::vector<std::shared_ptr<MidiBackend>> Snapshot();

    std::mutex mutex_;
    std::vector<std::shared_ptr<MidiBackend>> backends_;
};

// Where a device remembered by its name is now: the system numbers devices in the order they
// appeared, so a number alone may name another device after a restart. The devices named exactly
// name, or failing that those whose names differ from it only in the ALSA address at the end
// (" 24:0", which the system hands out anew when a device is plugged in again) or in the number
// a JACK server gives a client whose name is taken ("Tonarch-02:Studio out", which another
// number when the program that owns the port starts again); among several,
// preferred (the number stored with the name) when it is one of them, else the first. -1 when
// none matches or name is empty.
int FindDeviceByName(const std::vector<std::string>& names, std::string_view name, int preferred);

// The name without the ALSA address RtMidi puts at its end ("Synth:Synth MIDI 1 24:0" gives
// "Synth:Synth MIDI 1"); any other name as it is.
std::string_view WithoutAlsaAddress(std::string_view name);
// A JACK port name without the number the server adds to a client name that is taken
// ("Tonarch-02:Studio out" gives "Tonarch:Studio out"); any other name as it is.
std::string WithoutJackClientNumber(std::string_view name);

// The process-wide device list the program opens its ports on. The application adds its backends
// at start; tests build MidiDevices of their own.
MidiDevices& GetMidiDevices();

}  // namespace tonarch
