#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "midi/MidiDevice.h"

namespace tonarch {

// Turns the bytes a MIDI library delivers into a driver's reports: short messages become packed
// words (Data), SysEx bytes fill the queued buffers in order and each buffer comes back full, or
// with what it holds when the message ends (LongData). A SysEx may arrive in several pieces; it
// is recorded until its F7. Not thread-safe: the device's own thread makes every call.
class MidiInputRecorder {
public:
    using ReportFn =
        std::function<void(MidiReport report, std::uint32_t shortMessage, MidiHeader* header)>;

    // dropCounter, when given, counts drops as well (a total over several devices).
    explicit MidiInputRecorder(ReportFn report, std::atomic<std::uint64_t>* dropCounter = nullptr);

    // The header has data and a length; the caller checked that.
    void AddBuffer(MidiHeader* header);
    void Start();
    // Stops recording. A buffer holding part of a SysEx comes back; empty buffers stay queued.
    void Stop();
    // Stops recording and returns every queued buffer, bytesRecorded as far as filled.
    void Reset();
    // Forgets the queued buffers without returning them (the device is closing).
    void Discard();

    // One delivery from the library: usually one whole message, possibly part of a SysEx.
    void Receive(const std::uint8_t* bytes, std::size_t count);

    std::size_t QueuedBuffers() const { return queue_.size(); }
    // Bytes the queued buffers can still take.
    std::size_t Room() const;
    bool Started() const { return started_; }
    // Messages lost, wholly or in part: they came before Start, or no buffer was queued for them.
    std::uint64_t Dropped() const { return dropped_; }

private:
    // Consumes SysEx bytes from bytes[index]; returns where the SysEx stopped consuming.
    std::size_t ContinueSysEx(const std::uint8_t* bytes, std::size_t count, std::size_t index);
    std::size_t ReceiveShort(const std::uint8_t* bytes, std::size_t count, std::size_t index);
    void StoreSysExByte(std::uint8_t byte);
    // Ends the SysEx in progress; its partly filled buffer comes back with this report.
    void EndSysEx(MidiReport report);
    void ReturnFront(MidiReport report);
    void CountDrop();

    ReportFn report_;
    std::atomic<std::uint64_t>* dropCounter_;
    std::deque<MidiHeader*> queue_;
    std::uint64_t dropped_ = 0;
    bool started_ = false;
    bool inSysEx_ = false;
    bool droppingSysEx_ = false;  // the SysEx in progress found no buffer; its rest is lost
};

}  // namespace tonarch
