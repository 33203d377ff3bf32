#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tonarch {

using TimerId = std::uint64_t;

// Time as the system sees it: a millisecond tick count that wraps at 2^32, sleeping, waiting on a
// condition, and one-shot timers. Production code uses SystemClock(); tests hand a ManualClock to
// the objects they build, so that no test waits on real time.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start; wraps like a tick count, so compare with TicksBetween.
    virtual std::uint32_t NowMs() = 0;

    virtual void SleepMs(std::uint32_t ms) = 0;

    // Waits on cv, with lock held by the caller, until ready() is true or ms have passed.
    // Returns ready(). Posters must notify cv after changing what ready() reads.
    virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::uint32_t ms, const std::function<bool()>& ready) = 0;

    // Runs action once, after ms, on a thread that is not the caller's. The action must be short
    // and must not call back into the clock's timers.
    virtual TimerId CallAfter(std::uint32_t ms, std::function<void()> action) = 0;

    // Returns true when the timer had not run yet (it never will now).
    virtual bool Cancel(TimerId id) = 0;

    // Work handed to another thread that will post its result soon (a driver's report, a virtual
    // device's delivery). A manual clock does not move time on while any is outstanding, so a
    // wait never times out merely because another thread had not been scheduled yet.
    virtual void BeginActivity() {}
    virtual void EndActivity() {}
};

// The real clock of the process. Never destroyed.
Clock& SystemClock();

// Milliseconds from earlier to later, correct across the 2^32 wrap of the tick count.
inline std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) {
    return later - earlier;
}

// Scope guard around Clock::BeginActivity and EndActivity.
class ClockActivity {
public:
    explicit ClockActivity(Clock& clock) : clock_(clock) { clock_.BeginActivity(); }
    ~ClockActivity() { clock_.EndActivity(); }
    ClockActivity(const ClockActivity&) = delete;
    ClockActivity& operator=(const ClockActivity&) = delete;

private:
    Clock& clock_;
};

}  // namespace tonarch
