#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiDevice.h"
#include "platform/threads/SerialWorker.h"
#include "platform/time/Clock.h"

namespace tonarch {

// Failures a test can switch on, so that every branch of the port's error handling can run.
struct VirtualMidiFaults {
    MidiResult refuseInputOpen = kMidiOk;   // OpenInput answers this code
    MidiResult refuseOutputOpen = kMidiOk;  // OpenOutput answers this code
    std::uint32_t openDelayMs = 0;          // the open report comes this much later (clock time)
    bool neverReportOpen = false;           // the open report never comes
    int failAddBuffers = 0;                 // the next N AddBuffer calls fail...
    MidiResult addBufferError = kMidiNoMemory;
    MidiResult startError = kMidiOk;        // Start answers this code
    MidiResult outputResetError = kMidiOk;  // output Reset answers this code
    int failSends = 0;                      // the next N sends (short or long) fail...
    MidiResult sendError = kMidiNotReady;
    std::uint32_t splitSysExAt = 0;  // fill at most this many bytes per input buffer (0: all)
};

// An input and an output device joined to a far end inside the process: what the port sends
// reaches the far end's receiver, and what the far end delivers arrives at the port's input as a
// driver would bring it (short messages as packed words, SysEx in the queued buffers). Every
// report comes from the pair's own thread. Tests and the virtual module are the far end.
class VirtualMidiPair : public std::enable_shared_from_this<VirtualMidiPair> {
public:
    using Receiver = std::function<void(const std::vector<std::uint8_t>& message)>;

    static std::shared_ptr<VirtualMidiPair> Create(std::string name, Clock& clock = SystemClock());
    ~VirtualMidiPair();
    VirtualMidiPair(const VirtualMidiPair&) = delete;
    VirtualMidiPair& operator=(const VirtualMidiPair&) = delete;

    const std::string& Name() const { return name_; }

    void SetFaults(const VirtualMidiFaults& faults);

    // The far end. The receiver runs on the pair's thread, once per message the port sent.
    void SetReceiver(Receiver receiver);
    // Into the port's input, from any thread: one short message or one whole SysEx message.
    void Deliver(std::vector<std::uint8_t> message);
    // Several SysEx messages recorded into one buffer, as a driver may return them.
    void DeliverTogether(const std::vector<std::vector<std::uint8_t>>& messages);
    // Input the driver flags as invalid: a short message as an Error report, SysEx bytes in a
    // buffer returned as LongError.
    void DeliverError(std::vector<std::uint8_t> bytes);
    // The device goes away as if unplugged: its Close report comes, and it stays closed.
    void UnplugInput();
    void UnplugOutput();
    // Returns once everything handed to the pair's thread so far has been delivered.
    void Flush();

    bool InputOpen();
    bool OutputOpen();
    bool InputStarted();
    std::size_t QueuedInputBuffers();
    std::size_t DroppedInputMessages();

    // The device side, used by the backend.
    MidiResult OpenInput(MidiDeviceCallback* callback, std::unique_ptr<MidiInput>& out);
    MidiResult OpenOutput(MidiDeviceCallback* callback, std::unique_ptr<MidiOutput>& out);

private:
    class Input;
    class Output;
    friend class Input;
    friend class Output;

    // One side's state. session counts opens, so that late work of an earlier open stays silent.
    struct Side {
        MidiDeviceCallback* callback = nullptr;
        std::uint64_t session = 0;
        bool open = false;
    };

    VirtualMidiPair(std::string name, Clock& clock);

    void ScheduleOpenReport(bool isInput, std::uint64_t session);
    void Report(bool isInput, std::uint64_t session, MidiReport report, std::uint32_t shortMessage,
                MidiHeader* header);
    void RecordInput(const std::vector<std::uint8_t>& bytes, bool asError);
    void ReturnQueuedBuffers();
    void Unplug(bool isInput);  // on the pair's thread

    MidiResult InputAddBuffer(std::uint64_t session, MidiHeader* header);
    MidiResult InputStart(std::uint64_t session);
    MidiResult InputStop(std::uint64_t session);
    MidiResult InputReset(std::uint64_t session);
    MidiResult OutputSendShort(std::uint64_t session, std::uint32_t packed);
    MidiResult OutputSendLong(std::uint64_t session, MidiHeader* header);
    MidiResult OutputReset(std::uint64_t session);
    MidiResult CloseSide(bool isInput, std::uint64_t session, bool report);
    MidiResult CheckSend(std::uint64_t session);

    const std::string name_;
    Clock& clock_;
    std::mutex mutex_;
    VirtualMidiFaults faults_;
    Receiver receiver_;
    Side input_;
    Side output_;
    bool started_ = false;
    std::deque<MidiHeader*> queuedBuffers_;
    std::size_t dropped_ = 0;
    // Last member: its thread stops before the state above goes away.
    SerialWorker worker_;
};

}  // namespace tonarch
