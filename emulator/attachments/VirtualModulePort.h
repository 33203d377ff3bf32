#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "emulator/FaultPlan.h"
#include "emulator/VirtualModule.h"
#include "emulator/attachments/TrafficRecord.h"
#include "platform/time/Clock.h"

namespace tonarch::emulator {

// How long messages take. Off by default: replies leave at once.
struct TimingModel {
    // MIDI at 31,250 baud: 320 microseconds a byte, in each direction, one message after
    // another on each wire.
    bool wireSpeed = false;
    // From the last byte of a request to the module's first reply being ready.
    std::uint32_t processingUs = 0;
    // A real unit's input side: requests are handled one at a time in arrival order, each
    // taking processingUs, and the next is taken only once the first reply to the one before
    // has begun to leave. Off: each is handled as soon as it arrives.
    bool oneAtATime = false;
    // What the unit's input buffer holds while requests wait to be handled; a message that
    // does not fit is dropped (kept in the traffic record as "dropped"). 0: no limit.
    std::size_t inputBufferBytes = 0;
};

// What the cable and interfaces between the editor and the module do to messages, for tests of
// links that are not a module's own. All off by default.
struct LinkModel {
    // Everything sent comes straight back unchanged and no module sees it: a "Midi Through"
    // port, or a cable from the interface's output to its own input.
    bool loopback = false;
    // A message longer than this (either way) arrives cut off after its first longestWhole - 1
    // bytes and a closing 0xF7, as a bridge with a small buffer passes it. 0: no limit.
    std::size_t longestWhole = 0;
    // Added to every message the module sends: latencyUs, and up to jitterUs more drawn from
    // jitterSeed (the same draws on every run that sends the same messages).
    std::uint32_t latencyUs = 0;
    std::uint32_t jitterUs = 0;
    std::uint32_t jitterSeed = 1;
};

// The input buffer of the model of a real unit: enough for a dozen requests waiting.
inline constexpr std::size_t kUnitInputBufferBytes = 128;

inline constexpr std::uint32_t kMidiByteUs = 320;

// One MIDI port with one or more modules on it: what the editor sends reaches every module,
// each answers what is addressed to it (or broadcast), and their messages leave through one
// output, in order, after the timing model and the fault plan have had their say. Thread-safe:
// messages may come from any thread, and timed replies are sent from the clock's timers.
class VirtualModulePort {
public:
    // Messages that arrive at the editor's input together (one input buffer).
    using Sink = std::function<void(const std::vector<SysExBytes>& messages)>;

    explicit VirtualModulePort(Clock& clock = SystemClock());
    ~VirtualModulePort();
    VirtualModulePort(const VirtualModulePort&) = delete;
    VirtualModulePort& operator=(const VirtualModulePort&) = delete;

    // Returns the module's index.
    std::size_t AddModule(ModuleProfile profile, std::uint8_t deviceId);
    std::size_t ModuleCount() const;

    // Runs action with the module while no message is handled. The action must not call back
    // into the port.
    template <typename Action>
    auto WithModule(std::size_t index, Action action) {
        std::lock_guard<std::recursive_mutex> guard(Mutex());
        return action(ModuleAt(index));
    }

    // Where the modules' messages go, and what a disconnect fault does. Neither may call back
    // into the port.
    void SetSink(Sink sink);
    void SetDisconnectHandler(std::function<void()> handler);

    void SetTiming(const TimingModel& timing);
    void SetLink(const LinkModel& link);
    // Changes faults while no message is handled.
    template <typename Action>
    void WithFaults(Action action) {
        std::lock_guard<std::recursive_mutex> guard(Mutex());
        action(Faults());
    }

    // One complete message from the editor (a SysEx message or a short message).
    void Receive(std::span<const std::uint8_t> message);
    // One message on the modules' B input (channels 16 to 31): channel messages only, no
    // answers.
    void ReceiveOnB(std::span<const std::uint8_t> message);
    // A controller moved on channel (0 to 31) by something else than the editor (a keyboard on
    // the module's input, for tests): it arrives on the input that serves the channel, as any
    // message does.
    void ReceiveController(int channel, int controller, int value);

    TrafficRecord& Traffic();
    // Messages waiting for their time to leave.
    std::size_t PendingOutput() const;

private:
    struct Core;
    std::recursive_mutex& Mutex() const;
    VirtualModule& ModuleAt(std::size_t index);
    FaultPlan& Faults();

    std::shared_ptr<Core> core_;
};

}  // namespace tonarch::emulator
