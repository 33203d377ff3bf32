#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/time/Clock.h"

namespace tonarch {

class HiddenWindow;

// What the pacing of edits needs from the module object: the port the edits leave through.
class EditPacingHost {
public:
    virtual ~EditPacingHost() = default;
    // Hands one waiting edit to the output now; false when it did not go out.
    virtual bool SendWaitingEdit(std::span<const std::uint8_t> message) = 0;
};

// Live edits at the speed the wire takes them. A dragged control commits on every mouse move,
// far faster than MIDI carries them (3,125 bytes a second) and faster than some units take them:
// an edit leaves at once when the wire is free (and the least gap since the last edit has
// passed), else it waits; a later edit of the same parameter replaces the last one waiting, so a
// drag sends its latest value at every free slot and always ends with its final one. Any other
// message first sends what waits, in order, so the module sees everything in the order it was
// asked. The wire is modelled from the bytes that leave, on the module object's clock: the
// drivers tell when they took a message, not when it left the socket.
class EditPacing {
public:
    // 31,250 baud, ten bits a byte.
    static constexpr std::uint32_t kWireByteUs = 320;

    // What has not reached the module yet: the edits waiting here and the bytes still on the
    // wire; us is how long until all of it has left.
    struct Backlog {
        std::size_t bytes = 0;
        std::uint64_t us = 0;
    };

    // Wake-ups come as message wakeMessage on window, so that waiting edits leave on the thread
    // that owns the port.
    EditPacing(EditPacingHost& host, Clock& clock, HiddenWindow& window, std::uint32_t wakeMessage);
    ~EditPacing();
    EditPacing(const EditPacing&) = delete;
    EditPacing& operator=(const EditPacing&) = delete;

    // Off: every edit leaves at once and the wire queues them (the wire is still modelled).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    // The least time between two edits on top of the wire's own (0: the wire alone).
    void SetMinimumGapMs(std::uint32_t gapMs) { gapMs_ = gapMs; }
    std::uint32_t MinimumGapMs() const { return gapMs_; }

    // A live edit of parameter number. False only when it was sent at once and did not go out;
    // an edit that waits reports its own failure when it leaves.
    bool Submit(std::string_view name, std::int32_t number, std::vector<std::uint8_t> message);
    // Every message about to leave the port, count bytes long; one that is not a waiting edit
    // first sends what waits.
    void BeforeSend(std::size_t count);
    // An edit that did not wait here left the port: the gap counts from it too.
    void NoteEditSent();
    // Sends everything waiting now, in order (the port is about to close).
    void SendWaiting();
    // The wake-up message arrived: sends what is due and waits again for the rest.
    void OnWakeUp();
    // The module went away: what waits is dropped (and logged); returns how many edits.
    std::size_t DropWaiting();

    std::uint32_t WakeMessage() const { return wakeMessage_; }
    std::size_t WaitingCount() const { return waiting_.size(); }
    Backlog CurrentBacklog();

private:
    struct Waiting {
        std::string_view name;
        std::int32_t number = 0;
        std::vector<std::uint8_t> message;
    };
    // The timer's way back to the window; cleared when this object goes, since the clock may
    // run a timer on another thread while it is being destroyed.
    struct WakeLine;

    // The tick count widened to 64 bits, in microseconds: a drag may outlast the 32-bit wrap.
    std::uint64_t NowUs();
    bool SlotFree(std::uint64_t nowUs) const;
    std::uint64_t NextSlotUs() const;
    void SendDue();
    bool SendFront();
    void ScheduleWakeUp();

    EditPacingHost& host_;
    Clock& clock_;
    const std::uint32_t wakeMessage_;
    std::shared_ptr<WakeLine> wakeLine_;
    bool enabled_ = true;
    std::uint32_t gapMs_ = 0;
    std::deque<Waiting> waiting_;
    std::size_t waitingBytes_ = 0;
    // Set while a waiting edit is handed to the port, whose send comes back through BeforeSend.
    bool sendingWaiting_ = false;
    std::uint32_t lastMs_ = 0;
    std::uint64_t elapsedMs_ = 0;
    std::uint64_t wireFreeUs_ = 0;
    std::uint64_t lastEditUs_ = 0;
    bool anyEditSent_ = false;
};

}  // namespace tonarch
