/*
 * Tests ManualClock, whose time moves only through Advance or a WaitFor that times out. Timers run
 * in due order and cancelled ones never run. A wait uses up virtual time unless an activity is
 * still outstanding.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/time/ManualClock.h"

namespace tonarch {
namespace {

// Advancing to 15 runs only the 10 ms timer. The cancelled 20 ms timer never runs, and advancing
// to 30 runs the last one.
TEST(ManualClock, TimersRunInDueOrderWhenTimeMovesOn) {
    ManualClock clock(0);
    std::vector<int> fired;
    clock.CallAfter(30, [&] { fired.push_back(30); });
    clock.CallAfter(10, [&] { fired.push_back(10); });
    const TimerId cancelled = clock.CallAfter(20, [&] { fired.push_back(20); });
    EXPECT_TRUE(clock.Cancel(cancelled));
    EXPECT_FALSE(clock.Cancel(cancelled));

    clock.Advance(15);
    EXPECT_EQ(fired, std::vector<int>({10}));
    clock.Advance(15);
    EXPECT_EQ(fired, std::vector<int>({10, 30}));
    EXPECT_EQ(clock.NowMs(), 30u);
}

TEST(ManualClock, WaitTimesOutInVirtualTimeOnly) {
    ManualClock clock(0);
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_FALSE(clock.WaitFor(lock, cv, 10000, [] { return false; }));
    EXPECT_EQ(clock.NowMs(), 10000u);
}

// While BeginActivity is unmatched, WaitFor does not move time. The worker's real 20 ms sleep ends
// with posted set, so the wait succeeds at time 0.
TEST(ManualClock, WaitLetsOutstandingActivityFinishBeforeTimeMoves) {
    ManualClock clock(0);
    std::mutex mutex;
    std::condition_variable cv;
    bool posted = false;
    clock.BeginActivity();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            std::lock_guard<std::mutex> guard(mutex);
            posted = true;
        }
        cv.notify_all();
        clock.EndActivity();
    });
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(clock.WaitFor(lock, cv, 100, [&] { return posted; }));
    EXPECT_EQ(clock.NowMs(), 0u);
    lock.unlock();
    worker.join();
}

// The timer callback locks the mutex the waiter holds, so it can run only while WaitFor has
// released it. Time stops at 40, when the predicate turns true.
TEST(ManualClock, TimerDuringWaitCanSatisfyIt) {
    ManualClock clock(0);
    std::mutex mutex;
    std::condition_variable cv;
    bool fired = false;
    clock.CallAfter(40, [&] {
        std::lock_guard<std::mutex> guard(mutex);
        fired = true;
    });
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(clock.WaitFor(lock, cv, 100, [&] { return fired; }));
    EXPECT_EQ(clock.NowMs(), 40u);
}

TEST(TicksBetween, IsCorrectAcrossTheWrap) {
    // From 0xFFFFFFF0 it is 0x10 ticks to the wrap and 0x10 more after it, 0x20 in all.
    EXPECT_EQ(TicksBetween(0xFFFFFFF0u, 0x10u), 0x20u);
    EXPECT_EQ(TicksBetween(100u, 250u), 150u);
}

}  // namespace
}  // namespace tonarch
