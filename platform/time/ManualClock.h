#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/time/Clock.h"

namespace tonarch {

// A clock for tests: time moves only when a test advances it or when a wait or sleep needs it to.
// A wait that is not yet satisfied first lets outstanding activity on other threads finish (real
// time, bounded), and only when nothing is in flight jumps time to the next timer or the deadline.
// Timer actions run on the thread that moves time on.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::uint32_t startMs = 1000);

    std::uint32_t NowMs() override;
    void SleepMs(std::uint32_t ms) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint32_t ms,
                 const std::function<bool()>& ready) override;
    TimerId CallAfter(std::uint32_t ms, std::function<void()> action) override;
    bool Cancel(TimerId id) override;
    void BeginActivity() override;
    void EndActivity() override;

    // Moves time on by ms, running every timer that falls due, in order of due time.
    void Advance(std::uint32_t ms);

    // Waits (real time, bounded) until no activity is in flight. Returns false when it gave up.
    bool WaitUntilIdle();

    std::size_t PendingTimers();

private:
    struct Timer {
        TimerId id;
        std::function<void()> action;
    };

    // Moves time to target, running due timers; lock-free for the caller's own mutexes.
    void AdvanceTo(std::uint64_t target);
    std::uint64_t Now64();
    bool NextDue(std::uint64_t& due);

    std::mutex mutex_;
    std::uint64_t now_;
    TimerId nextId_ = 1;
    std::multimap<std::uint64_t, Timer> timers_;
    std::atomic<int> activity_{0};
};

}  // namespace tonarch
