#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tonarch {

// A periodic tick, the stand-in of the multimedia timer: the tick runs on a thread that is not
// the caller's. Tests use ManualTicker and fire the ticks themselves.
class Ticker {
public:
    virtual ~Ticker() = default;
    // Calls tick every periodMs until Stop. False (and no tick) for a period of 0 or when no
    // thread can run it.
    virtual bool Start(std::uint32_t periodMs, std::function<void()> tick) = 0;
    // Returns once no tick runs and none will. Never called from inside the tick.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // The finest period the ticker keeps; every claim is given back once.
    virtual std::uint32_t ClaimResolution() { return 1; }
    virtual void ReturnResolution() {}
};

// A thread that wakes at absolute deadlines (start + k × period on the steady clock), so a late
// tick does not push the later ones back and the clock it paces does not drift.
class ThreadTicker : public Ticker {
public:
    ThreadTicker() = default;
    ~ThreadTicker() override;
    ThreadTicker(const ThreadTicker&) = delete;
    ThreadTicker& operator=(const ThreadTicker&) = delete;

    bool Start(std::uint32_t periodMs, std::function<void()> tick) override;
    void Stop() override;
    bool IsRunning() const override;

private:
    void Run(std::uint32_t periodMs, std::function<void()> tick);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// Ticks by hand on the caller's thread, for tests.
class ManualTicker : public Ticker {
public:
    bool Start(std::uint32_t periodMs, std::function<void()> tick) override;
    void Stop() override;
    bool IsRunning() const override { return running_; }
    std::uint32_t ClaimResolution() override {
        ++claims_;
        return 1;
    }
    void ReturnResolution() override { ++returns_; }

    // Runs the tick count times; nothing while stopped.
    void Fire(int count = 1);
    std::uint32_t Period() const { return period_; }
    int Starts() const { return starts_; }
    int Claims() const { return claims_; }
    int Returns() const { return returns_; }
    // Makes the next Start fail, as a platform that refuses the timer.
    void RefuseNextStart() { refuse_ = true; }

private:
    std::function<void()> tick_;
    std::uint32_t period_ = 0;
    bool running_ = false;
    bool refuse_ = false;
    int starts_ = 0;
    int claims_ = 0;
    int returns_ = 0;
};

}  // namespace tonarch
