#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiDevice.h"
#include "midi/VirtualMidiPair.h"

namespace tonarch {

// The in-process devices: every pair appears once among the inputs and once among the outputs,
// under its name, in the order the pairs were added.
class VirtualMidiBackend : public MidiBackend {
public:
    explicit VirtualMidiBackend(Clock& clock = SystemClock());

    std::shared_ptr<VirtualMidiPair> AddPair(std::string name);
    void RemovePair(const std::shared_ptr<VirtualMidiPair>& pair);
    std::shared_ptr<VirtualMidiPair> FindPair(const std::string& name);
    // Puts pair at position in the lists (at the end when position is past it), taking it from
    // where it was: so a test renumbers the devices, or brings back a pair it removed, as the
    // system's list changes when devices are plugged in or out. Devices open on the pair stay open.
    void PlacePair(const std::shared_ptr<VirtualMidiPair>& pair, std::size_t position);

    std::string Name() const override { return "virtual"; }
    std::vector<std::string> InputNames() override;
    std::vector<std::string> OutputNames() override;
    MidiResult OpenInput(int index, MidiDeviceCallback* callback,
                         std::unique_ptr<MidiInput>& out) override;
    MidiResult OpenOutput(int index, MidiDeviceCallback* callback,
                          std::unique_ptr<MidiOutput>& out) override;

private:
    std::shared_ptr<VirtualMidiPair> PairAt(int index);

    Clock& clock_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<VirtualMidiPair>> pairs_;
};

}  // namespace tonarch
