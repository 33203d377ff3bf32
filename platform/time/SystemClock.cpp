#include <chrono>
#include <map>
#include <thread>

#include "platform/time/Clock.h"

namespace tonarch {

namespace {

// The real clock. Timers run on one thread of their own, started with the first timer.
class RealClock : public Clock {
public:
    std::uint32_t NowMs() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) & 0xFFFFFFFFu);
    }

    void SleepMs(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint32_t ms,
                 const std::function<bool()>& ready) override {
        return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
    }

    TimerId CallAfter(std::uint32_t ms, std::function<void()> action) override {
        std::lock_guard<std::mutex> guard(mutex_);
        // One thread runs every timer. Started once: a detached thread is no longer joinable,
        // so joinable() cannot tell whether it runs.
        if (!started_) {
            std::thread([this] {
                RunTimers();
            }).detach();  // the clock lives as long as the process
            started_ = true;
        }
        const TimerId id = nextId_++;
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        timers_.emplace(due, Timer{id, std::move(action)});
        wake_.notify_all();
        return id;
    }

    bool Cancel(TimerId id) override {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.id == id) {
                timers_.erase(it);
                return true;
            }
        }
        return false;
    }

private:
    struct Timer {
        TimerId id;
        std::function<void()> action;
    };

    void RunTimers() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (timers_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto due = timers_.begin()->first;
            if (std::chrono::steady_clock::now() < due) {
                wake_.wait_until(lock, due);
                continue;
            }
            auto action = std::move(timers_.begin()->second.action);
            timers_.erase(timers_.begin());
            lock.unlock();
            action();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, Timer> timers_;
    TimerId nextId_ = 1;
    bool started_ = false;
};

}  // namespace

Clock& SystemClock() {
    static auto* clock = new RealClock;  // never destroyed: timers may fire during exit
    return *clock;
}

}  // namespace tonarch
