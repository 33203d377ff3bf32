/*
 * Runs a periodic tick in one of two ways: on a worker thread paced by absolute steady-clock
 * deadlines, or by hand on the caller's thread for tests. In ThreadTicker the caller and the
 * worker share stopping_ under mutex_, and wake_ lets Stop cut the worker's wait short. Start
 * always stops first, so at most one worker runs at a time.
 */
#include "platform/time/Ticker.h"

#include <chrono>

namespace tonarch {

ThreadTicker::~ThreadTicker() {
    Stop();
}

bool ThreadTicker::Start(std::uint32_t periodMs, std::function<void()> tick) {
    // Joins any earlier worker first, so assigning thread_ below never replaces a joinable thread,
    // which would call std::terminate.
    Stop();
    if (periodMs == 0 || !tick) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = false;
    }
    try {
        thread_ = std::thread([this, periodMs, tick = std::move(tick)] { Run(periodMs, tick); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ThreadTicker::Stop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ThreadTicker::IsRunning() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return thread_.joinable() && !stopping_;
}

void ThreadTicker::Run(std::uint32_t periodMs, std::function<void()> tick) {
    using Steady = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs);
    const Steady::time_point start = Steady::now();
    std::uint64_t count = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        ++count;
        // With a 10 ms period the deadlines are start+10, +20, +30; a tick that ends at +25 still
        // waits only until +30.
        const Steady::time_point deadline = start + period * count;
        if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) {
            return;
        }
        lock.unlock();
        // A late tick runs at once and the next keeps its own deadline: ticks are never
        // dropped, so the clock keeps its count of 24 a quarter note.
        tick();
        lock.lock();
    }
}

bool ManualTicker::Start(std::uint32_t periodMs, std::function<void()> tick) {
    running_ = false;
    if (refuse_ || periodMs == 0 || !tick) {
        // The refusal is used up here, so only one Start fails.
        refuse_ = false;
        return false;
    }
    tick_ = std::move(tick);
    period_ = periodMs;
    running_ = true;
    ++starts_;
    return true;
}

void ManualTicker::Stop() {
    running_ = false;
}

void ManualTicker::Fire(int count) {
    for (int i = 0; i < count && running_; ++i) {
        tick_();
    }
}

}  // namespace tonarch
