#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiDevice.h"
#include "midi/RtMidiBackend.h"
#include "midi/RtMidiErrorTrap.h"
#include "platform/threads/SerialWorker.h"
#include "platform/time/Clock.h"

namespace tonarch {

// An output on the MIDI server. Short and long messages go out in the order they were handed
// over, from the device's own thread, which also brings every report. Close and the destructor
// must not be called from one of its reports.
class RtMidiOutputDevice final : public MidiOutput {
public:
    RtMidiOutputDevice(MidiDeviceCallback* callback, Clock& clock);
    ~RtMidiOutputDevice() override;
    RtMidiOutputDevice(const RtMidiOutputDevice&) = delete;
    RtMidiOutputDevice& operator=(const RtMidiOutputDevice&) = delete;

    // Connects to the server's port with this name (one that receives).
    MidiResult Connect(MidiApi api, const std::string& destinationName);
    // Creates a port of our own that other programs can receive from.
    MidiResult CreateVirtual(MidiApi api, const std::string& portName);
    // Once connected: the open report follows from the device's thread.
    void ReportOpen();

    MidiResult SendShort(std::uint32_t packed) override;
    MidiResult SendLong(MidiHeader* header) override;
    MidiResult Reset() override;
    MidiResult Close() override;

private:
    MidiResult OpenWith(MidiApi api, const std::function<MidiResult(RtMidiOut&)>& open);
    void Send(const std::vector<std::uint8_t>& bytes);
    void Report(MidiReport report, std::uint32_t shortMessage, MidiHeader* header);
    void ClosePort(std::unique_ptr<RtMidiOut>& midi);  // on the device's thread once open

    MidiDeviceCallback* const callback_;
    RtMidiErrorTrap trap_;  // outlives midi_, which reports into it
    MidiApi api_ = MidiApi::Alsa;
    std::unique_ptr<RtMidiOut> midi_;  // once open, used on the device's thread only
    std::atomic<bool> open_{true};     // until Close
    std::atomic<bool> silent_{false};  // no more reports (closed, or being destroyed)
    // Last member: its thread finishes what is queued before the state above goes away.
    SerialWorker worker_;
};

}  // namespace tonarch
