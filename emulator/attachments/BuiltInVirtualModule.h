#pragma once

#include <cstdint>
#include <memory>

#include "emulator/model/ModuleProfile.h"
#include "midi/MidiDevices.h"
#include "platform/time/Clock.h"

namespace tonarch {
class VirtualMidiBackend;
class VirtualMidiPair;
}  // namespace tonarch

namespace tonarch::emulator {

class PairAttachment;
class VirtualModulePort;

// The editor's built-in virtual module: one emulated module answering on a device pair of its
// own, which comes first in the device lists, so that the editor and the command line work
// without hardware. It answers on a thread of its own. The editor and the command line both make
// it here, so that its device is the same one under the same name for both.
class BuiltInVirtualModule {
public:
    // What the device pair is called in the device lists.
    static constexpr const char* kDeviceName = kBuiltInVirtualModuleName;
    // The module's second input, for channels 16 to 31 of its 32.
    static constexpr const char* kBSideDeviceName = "Tonarch Virtual Module B";

    // Adds the module's devices to devices, ahead of any added later. The module's timing and its
    // devices' reports run on clock (a test's manual clock).
    BuiltInVirtualModule(MidiDevices& devices, const ModuleProfile& profile, std::uint8_t deviceId,
                         Clock& clock = SystemClock());
    // Stops the module and takes its devices out of the lists.
    ~BuiltInVirtualModule();
    BuiltInVirtualModule(const BuiltInVirtualModule&) = delete;
    BuiltInVirtualModule& operator=(const BuiltInVirtualModule&) = delete;

    // The module itself, for tests that arm its faults or keep its memory.
    VirtualModulePort& Port() { return *port_; }
    // Returns once every message the editor has sent so far has reached the module and been
    // handled: the last message of an upload (its EOF) has no answer to wait for.
    void Flush();

private:
    MidiDevices& devices_;
    std::unique_ptr<VirtualModulePort> port_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    std::shared_ptr<VirtualMidiPair> pair_;
    std::shared_ptr<VirtualMidiPair> bSide_;
    std::unique_ptr<PairAttachment> attachment_;
};

}  // namespace tonarch::emulator
