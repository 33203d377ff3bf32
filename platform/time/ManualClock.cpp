/*
 * Test time is a 64-bit millisecond count, and pending timers are a multimap keyed by due time,
 * both guarded by mutex_. AdvanceTo removes one due timer at a time and runs it outside the mutex,
 * so an action may schedule or cancel timers. WaitFor alternates: while other threads report
 * activity, it waits in short real-time slices; once they are idle, it jumps time to the next
 * timer or to the deadline.
 */
#include "platform/time/ManualClock.h"

#include <chrono>
#include <thread>

namespace tonarch {

namespace {
// How long, in real time, a wait lets other threads finish their work before it gives up on them.
// Only a hung thread reaches this; a healthy one posts within microseconds.
constexpr auto kActivityPatience = std::chrono::seconds(20);
constexpr auto kActivityPoll = std::chrono::milliseconds(2);
}  // namespace

ManualClock::ManualClock(std::uint32_t startMs) : now_(startMs) {}

std::uint64_t ManualClock::Now64() {
    std::lock_guard<std::mutex> guard(mutex_);
    return now_;
}

std::uint32_t ManualClock::NowMs() {
    // Keeps the low 32 bits, so NowMs wraps like a real tick count while the internal count never
    // does.
    return static_cast<std::uint32_t>(Now64() & 0xFFFFFFFFu);
}

bool ManualClock::NextDue(std::uint64_t& due) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (timers_.empty()) {
        return false;
    }
    due = timers_.begin()->first;
    return true;
}

// Time never goes backwards. Example: now 1000, timers due at 1050 and 1200, AdvanceTo(1100) runs
// the first at now 1050 and then sets now to 1100. A timer that an action adds with a due time up
// to the target also runs in the same call.
void ManualClock::AdvanceTo(std::uint64_t target) {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            auto first = timers_.begin();
            if (first == timers_.end() || first->first > target) {
                if (target > now_) {
                    now_ = target;
                }
                return;
            }
            if (first->first > now_) {
                now_ = first->first;
            }
            action = std::move(first->second.action);
            timers_.erase(first);
        }
        action();
    }
}

void ManualClock::Advance(std::uint32_t ms) {
    AdvanceTo(Now64() + ms);
}

void ManualClock::SleepMs(std::uint32_t ms) {
    WaitUntilIdle();
    Advance(ms);
}

bool ManualClock::WaitUntilIdle() {
    const auto giveUp = std::chrono::steady_clock::now() + kActivityPatience;
    while (activity_.load() > 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(kActivityPoll);
    }
    return true;
}

bool ManualClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          std::uint32_t ms, const std::function<bool()>& ready) {
    // Measured in manual time; giveUp below bounds the real time spent waiting on activity.
    const std::uint64_t deadline = Now64() + ms;
    const auto giveUp = std::chrono::steady_clock::now() + kActivityPatience;
    for (;;) {
        if (ready()) {
            return true;
        }
        // The timed wait lets a post from another thread wake the wait early.
        if (activity_.load() > 0 && std::chrono::steady_clock::now() < giveUp) {
            cv.wait_for(lock, kActivityPoll);
            continue;
        }
        const std::uint64_t now = Now64();
        if (now >= deadline) {
            return ready();
        }
        std::uint64_t due = deadline;
        if (NextDue(due) && due > deadline) {
            due = deadline;
        }
        // Timer actions may post to whatever the caller's lock guards.
        lock.unlock();
        // A timer that is already overdue, with a due time below now, moves time to now and runs
        // its action.
        AdvanceTo(due < now ? now : due);
        lock.lock();
    }
}

TimerId ManualClock::CallAfter(std::uint32_t ms, std::function<void()> action) {
    std::lock_guard<std::mutex> guard(mutex_);
    const TimerId id = nextId_++;
    // Timers due at the same time keep their order of scheduling, because the multimap inserts at
    // the end of equal keys.
    timers_.emplace(now_ + ms, Timer{id, std::move(action)});
    return id;
}

// A linear search, since timers are keyed by due time, not by id.
bool ManualClock::Cancel(TimerId id) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.id == id) {
            timers_.erase(it);
            return true;
        }
    }
    return false;
}

void ManualClock::BeginActivity() {
    activity_.fetch_add(1);
}

void ManualClock::EndActivity() {
    activity_.fetch_sub(1);
}

std::size_t ManualClock::PendingTimers() {
    std::lock_guard<std::mutex> guard(mutex_);
    return timers_.size();
}

}  // namespace tonarch
