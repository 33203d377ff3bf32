#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "midi/MidiDevice.h"
#include "midi/MidiInputRecorder.h"
#include "midi/RtMidiBackend.h"
#include "midi/RtMidiErrorTrap.h"
#include "platform/threads/SerialWorker.h"
#include "platform/time/Clock.h"

namespace tonarch {

// An input on the MIDI server. The library's thread hands every delivery to the device's own
// thread, which records it and reports, so all reports (the open report too) come from that one
// thread, in order. Close and the destructor must not be called from one of its reports.
class RtMidiInputDevice final : public MidiInput {
public:
    RtMidiInputDevice(MidiDeviceCallback* callback, Clock& clock,
                      std::shared_ptr<std::atomic<std::uint64_t>> dropCounter);
    ~RtMidiInputDevice() override;
    RtMidiInputDevice(const RtMidiInputDevice&) = delete;
    RtMidiInputDevice& operator=(const RtMidiInputDevice&) = delete;

    // Connects to the server's port with this name (one that sends).
    MidiResult Connect(MidiApi api, const std::string& sourceName);
    // Creates a port of our own that other programs can send to.
    MidiResult CreateVirtual(MidiApi api, const std::string& portName);
    // Once connected: the open report follows from the device's thread.
    void ReportOpen();

    MidiResult AddBuffer(MidiHeader* header) override;
    MidiResult Start() override;
    MidiResult Stop() override;
    MidiResult Reset() override;
    MidiResult Close() override;

private:
    static void OnLibraryInput(double timeStamp, std::vector<unsigned char>* message, void* user);

    MidiResult OpenWith(MidiApi api, const std::function<MidiResult(RtMidiIn&)>& open);
    // On the device's thread: a delivery waits until the queued buffers can take it whole.
    void Deliver(std::vector<std::uint8_t> bytes);
    void DeliverHeld();
    // Messages still held when recording stops are lost, and counted so.
    void DropHeld();
    void Report(MidiReport report, std::uint32_t shortMessage, MidiHeader* header);
    // Runs task on the device's thread and returns once it ran (at once on that thread).
    void RunOnDeviceThread(const std::function<void()>& task);
    // Stops the library's input: no delivery comes after this returns.
    void ClosePort();

    MidiDeviceCallback* const callback_;
    std::shared_ptr<std::atomic<std::uint64_t>> dropCounter_;
    RtMidiErrorTrap trap_;        // outlives midi_, which reports into it
    MidiInputRecorder recorder_;  // used on the device's thread only
    // Deliveries that came while the owner still held the buffers they need (device's thread
    // only). The server hands over a whole period's messages at once, and the owner's buffers
    // come back through the same thread behind them: without this, a burst longer than the
    // queued buffers lost its tail although the owner was about to give them back.
    std::deque<std::vector<std::uint8_t>> held_;
    std::size_t heldBytes_ = 0;
    MidiApi api_ = MidiApi::Alsa;
    std::unique_ptr<RtMidiIn> midi_;      // used on the caller's thread only
    std::atomic<bool> open_{true};        // until Close
    std::atomic<bool> accepting_{false};  // the library's deliveries are taken
    std::atomic<bool> silent_{false};     // no more reports (closed, or being destroyed)
    // Last member: its thread finishes before the state above goes away.
    SerialWorker worker_;
};

}  // namespace tonarch
