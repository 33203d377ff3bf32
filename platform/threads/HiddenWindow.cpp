/*
 * Hands messages from any thread to the thread that constructed the window. Post and timer firings
 * append to a deque under the mailbox mutex, notify the condition variable and call the wake hook;
 * the owner thread then drains the deque through Pump or DispatchPending. The queue, timers and
 * hook live in a shared Mailbox, so clock callbacks that hold only a weak pointer find nothing
 * once the window and its mailbox are gone. Each timer is a chain of one-shot clock calls that
 * re-arm after firing, and a per-timer serial tells the current arming from a stale one.
 */
#include "platform/threads/HiddenWindow.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tonarch {

// Ids are handed out in order of first registration: the first name gets 0xC000, the second
// 0xC001, and a repeated name returns the id it got before.
std::uint32_t RegisterWindowMessage(std::string_view name) {
    static std::mutex mutex;
    static auto* ids = new std::unordered_map<std::string, std::uint32_t>;  // lives for the process
    std::lock_guard<std::mutex> guard(mutex);
    auto [it, added] = ids->try_emplace(std::string(name), 0);
    if (added) {
        // The map size after the insert counts this name, so one is subtracted: the first name, at
        // size 1, gets kFirstRegisteredMessage + 0.
        it->second = kFirstRegisteredMessage + static_cast<std::uint32_t>(ids->size() - 1);
    }
    return it->second;
}

// The base handler ignores every message: it reports not handled and returns 0.
std::int32_t HiddenWindowEvents::OnHiddenWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t,
                                                       bool& handled) {
    handled = false;
    return 0;
}

// Shared between the window and the clock callbacks that timers leave pending. Every field below
// is guarded by mutex, except hookMutex itself.
struct HiddenWindow::Mailbox : std::enable_shared_from_this<Mailbox> {
    struct Timer {
        std::uint64_t serial;
        std::uint32_t periodMs;
        TimerId clockTimer;
    };

    explicit Mailbox(Clock& c) : clock(c) {}

    // Returns false after Destroy, so a post that races a teardown is dropped rather than queued.
    // Posted wakes a Pump waiting on the owner thread, and Wake tells an event loop that has set a
    // hook.
    bool Push(const Message& message) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (destroyed) {
                return false;
            }
            queue.push_back(message);
        }
        posted.notify_all();
        Wake();
        return true;
    }

    // Calls the wake-up hook outside the mailbox's lock, under hookMutex, so that clearing the
    // hook waits for a call in flight (the hook may reach a window that is going away). The
    // mutex is recursive: a hook may post, or clear itself.
    void Wake() {
        std::lock_guard<std::recursive_mutex> calling(hookMutex);
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> guard(mutex);
            hook = wakeHook;
        }
        if (hook) {
            hook();
        }
    }

    void SetWakeHook(std::function<void()> hook) {
        std::lock_guard<std::recursive_mutex> calling(hookMutex);
        std::lock_guard<std::mutex> guard(mutex);
        wakeHook = std::move(hook);
    }

    // The clock callback holds a weak pointer, so a firing after the mailbox is freed does
    // nothing. Suppose KillTimer or a second SetTimer runs before the lock below is taken. Then
    // the entry is gone or carries a newer serial, and the clock timer just created is cancelled
    // instead of stored.
    void Schedule(std::uintptr_t id, std::uint64_t serial, std::uint32_t periodMs) {
        std::weak_ptr<Mailbox> weak = weak_from_this();
        const TimerId clockTimer = clock.CallAfter(periodMs, [weak, id, serial] {
            if (auto self = weak.lock()) {
                self->Fired(id, serial);
            }
        });
        std::lock_guard<std::mutex> guard(mutex);
        auto timer = timers.find(id);
        if (timer != timers.end() && timer->second.serial == serial) {
            timer->second.clockTimer = clockTimer;
        } else {
            // Killed or restarted while it was being scheduled.
            clock.Cancel(clockTimer);
        }
    }

    // Runs on the clock's thread. After queueing, it re-arms with the same serial, so each firing
    // of a 100 ms timer is due 100 ms after the one before.
    void Fired(std::uintptr_t id, std::uint64_t serial) {
        std::uint32_t periodMs = 0;
        {
            std::lock_guard<std::mutex> guard(mutex);
            auto timer = timers.find(id);
            // A timer killed or restarted after its action left the clock stays silent.
            if (destroyed || timer == timers.end() || timer->second.serial != serial) {
                return;
            }
            periodMs = timer->second.periodMs;
            // Like a window's timer, at most one message per timer waits in the queue.
            const bool alreadyQueued =
                std::any_of(queue.begin(), queue.end(), [id](const Message& message) {
                    return message.id == kHiddenWindowTimer && message.code == id;
                });
            if (!alreadyQueued) {
                queue.push_back(Message{kHiddenWindowTimer, id, 0});
            }
        }
        posted.notify_all();
        Wake();
        // Called after the mutex is released, because Schedule takes it again.
        Schedule(id, serial, periodMs);
    }

    Clock& clock;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Message> queue;
    std::map<std::uintptr_t, Timer> timers;
    // Never reused, so a firing that carries an old serial can always be told apart from the
    // current arming.
    std::uint64_t nextTimerSerial = 1;
    std::recursive_mutex hookMutex;  // held while the hook runs; taken before mutex
    std::function<void()> wakeHook;
    bool destroyed = false;
};

// The constructing thread becomes the only one that Pump and DispatchPending will dispatch on.
HiddenWindow::HiddenWindow(HiddenWindowEvents* owner, Clock& clock)
    : owner_(owner),
      ownerThread_(std::this_thread::get_id()),
      box_(std::make_shared<Mailbox>(clock)) {}

HiddenWindow::~HiddenWindow() {
    // The owner is usually being destroyed itself: tear down without calling it.
    owner_ = nullptr;
    Destroy();
}

bool HiddenWindow::Post(std::uint32_t message, std::uintptr_t code, std::intptr_t data) {
    return box_->Push(Message{message, code, data});
}

// Returns false once the window is destroyed; an existing timer with this id is replaced.
bool HiddenWindow::SetTimer(std::uintptr_t id, std::uint32_t periodMs) {
    // As with a window's timer, a shorter period is raised to the minimum: a timer at 0 ms would
    // re-arm at once and keep the clock's thread spinning.
    periodMs = std::max(periodMs, kMinimumTimerPeriodMs);
    std::uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> guard(box_->mutex);
        if (box_->destroyed) {
            return false;
        }
        auto existing = box_->timers.find(id);
        if (existing != box_->timers.end()) {
            box_->clock.Cancel(existing->second.clockTimer);
        }
        // A fresh serial makes any firing of the old arming that is already in flight fall silent
        // in Fired.
        serial = box_->nextTimerSerial++;
        // The clock timer is 0 until Schedule stores the real one.
        box_->timers[id] = Mailbox::Timer{serial, periodMs, 0};
    }
    box_->Schedule(id, serial, periodMs);
    return true;
}

// Erasing the entry also silences a firing that has already left the clock, because Fired no
// longer finds the id.
bool HiddenWindow::KillTimer(std::uintptr_t id) {
    std::lock_guard<std::mutex> guard(box_->mutex);
    auto timer = box_->timers.find(id);
    if (timer == box_->timers.end()) {
        return false;
    }
    box_->clock.Cancel(timer->second.clockTimer);
    box_->timers.erase(timer);
    auto& queue = box_->queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [id](const Message& message) {
                                   return message.id == kHiddenWindowTimer && message.code == id;
                               }),
                queue.end());
    return true;
}

// The lock is taken per message, so handlers run unlocked and may post or pump again.
bool HiddenWindow::PopFront(Message& message) {
    std::lock_guard<std::mutex> guard(box_->mutex);
    if (box_->queue.empty()) {
        return false;
    }
    message = box_->queue.front();
    box_->queue.pop_front();
    return true;
}

// Both the handled flag and the returned value are ignored. After the destructor has cleared
// owner_, nothing is dispatched.
void HiddenWindow::Dispatch(const Message& message) {
    if (owner_ == nullptr) {
        return;
    }
    bool handled = false;
    owner_->OnHiddenWindowMessage(message.id, message.code, message.data, handled);
}

// Off the owner thread this neither waits nor dispatches; it only reports whether the window is
// still alive.
bool HiddenWindow::Pump(std::uint32_t maxWaitMs) {
    if (!IsOwnerThread()) {
        return !IsDestroyed();
    }
    {
        std::unique_lock<std::mutex> lock(box_->mutex);
        // Through the clock, so a ManualClock can move time on during the wait instead of sleeping
        // for real.
        const bool arrived = box_->clock.WaitFor(lock, box_->posted, maxWaitMs, [this] {
            return box_->destroyed || !box_->queue.empty();
        });
        if (box_->destroyed) {
            return false;
        }
        // The wait timed out with nothing queued, and the window is still alive.
        if (!arrived) {
            return true;
        }
    }
    DispatchPending();
    return !IsDestroyed();
}

// Pops until the queue is empty, so messages that handlers post during the loop are dispatched in
// the same call and counted.
std::size_t HiddenWindow::DispatchPending() {
    if (!IsOwnerThread()) {
        return 0;
    }
    std::size_t count = 0;
    Message message{};
    while (PopFront(message)) {
        Dispatch(message);
        ++count;
    }
    return count;
}

void HiddenWindow::SetWakeHook(std::function<void()> hook) {
    box_->SetWakeHook(std::move(hook));
}

// The locks are taken in the same order as in Wake and SetWakeHook: hookMutex first, then mutex. A
// second call returns early, so the owner sees kHiddenWindowDestroy only once.
void HiddenWindow::Destroy() {
    {
        // A hook still running may reach what the window's owner is about to destroy.
        std::lock_guard<std::recursive_mutex> calling(box_->hookMutex);
        std::lock_guard<std::mutex> guard(box_->mutex);
        if (box_->destroyed) {
            return;
        }
        box_->destroyed = true;
        for (const auto& [id, timer] : box_->timers) {
            box_->clock.Cancel(timer.clockTimer);
        }
        box_->timers.clear();
        box_->queue.clear();
        box_->wakeHook = nullptr;
    }
    // Wakes a Pump that is waiting, so it sees destroyed and returns false.
    box_->posted.notify_all();
    // Dispatched after both locks are released, so the owner's handler may call back into the
    // window.
    Dispatch(Message{kHiddenWindowDestroy, 0, 0});
}

bool HiddenWindow::IsDestroyed() {
    std::lock_guard<std::mutex> guard(box_->mutex);
    return box_->destroyed;
}

std::size_t HiddenWindow::QueuedCount() {
    std::lock_guard<std::mutex> guard(box_->mutex);
    return box_->queue.size();
}

}  // namespace tonarch
