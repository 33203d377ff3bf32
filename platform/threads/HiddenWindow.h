#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/time/Clock.h"

namespace tonarch {

// Message ids of the notification mailbox. The numbers are those of the classic window messages,
// so that logs of message ids read the same as on the system the program came from.
enum HiddenWindowMessageId : std::uint32_t {
    kHiddenWindowDestroy = 0x0002,
    kHiddenWindowTimer = 0x0113,
    kFirstRegisteredMessage = 0xC000
};

// The id registered under name: the same name gives the same id for the life of the process.
std::uint32_t RegisterWindowMessage(std::string_view name);

class HiddenWindowEvents {
public:
    virtual ~HiddenWindowEvents() = default;
    // Called on the window's thread for every message it dispatches. The default does nothing and
    // leaves handled false.
    virtual std::int32_t OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                               std::intptr_t data, bool& handled);
};

// The hand-over from driver threads to the user-interface thread: a mailbox that any thread posts
// to and that only the thread that created it drains, in posting order. Timers are delivered
// through the same queue, so a timer that fires is queued behind everything posted before it.
// A GUI event loop sets a wake-up hook and drains the mailbox when it runs the hook's request.
class HiddenWindow {
public:
    explicit HiddenWindow(HiddenWindowEvents* owner, Clock& clock = SystemClock());
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // Any thread. False once the window is destroyed.
    bool Post(std::uint32_t message, std::uintptr_t code, std::intptr_t data);

    // The shortest timer period; a shorter one is raised to it.
    static constexpr std::uint32_t kMinimumTimerPeriodMs = 10;

    // Starts (or restarts) timer id: every periodMs (at least kMinimumTimerPeriodMs) a
    // kHiddenWindowTimer message with code = id is queued, at most one at a time per timer.
    // Any thread.
    bool SetTimer(std::uintptr_t id, std::uint32_t periodMs);
    // Stops timer id and removes its messages still queued, so a killed timer never reports.
    bool KillTimer(std::uintptr_t id);

    // Owner thread only. Waits at most maxWaitMs for a message; when one came, dispatches every
    // message queued, one after another (a handler may pump again: the nested pump takes the
    // messages that follow). Returns false when the window was destroyed, true otherwise.
    bool Pump(std::uint32_t maxWaitMs);
    // Owner thread only: dispatches what is queued without waiting; returns how many.
    std::size_t DispatchPending();

    // Called on the posting thread after each post, outside the window's lock, so a GUI loop can
    // schedule DispatchPending on the owner thread. Replacing or clearing the hook (and Destroy)
    // waits until a call of the old hook on another thread has returned, so the hook's target
    // may go away afterwards.
    void SetWakeHook(std::function<void()> hook);

    // Dispatches kHiddenWindowDestroy to the owner now (owner thread), drops what is queued,
    // stops every timer and refuses further posts. The destructor does the same without calling
    // the owner, which is then on its way out.
    void Destroy();

    bool IsDestroyed();
    bool IsOwnerThread() const { return std::this_thread::get_id() == ownerThread_; }
    std::size_t QueuedCount();

private:
    struct Message {
        std::uint32_t id;
        std::uintptr_t code;
        std::intptr_t data;
    };
    // The queue and timers live apart from the window, shared with timer actions that may still
    // be running on the clock's thread while the window goes away.
    struct Mailbox;

    void Dispatch(const Message& message);
    bool PopFront(Message& message);

    HiddenWindowEvents* owner_;
    const std::thread::id ownerThread_;
    std::shared_ptr<Mailbox> box_;
};

}  // namespace tonarch
