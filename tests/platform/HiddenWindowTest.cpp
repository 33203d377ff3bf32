/*
 * Tests HiddenWindow, a message queue dispatched by the thread that made it, on a ManualClock
 * whose timers fire only when virtual time moves. Other threads Post; the owner dispatches to a
 * HiddenWindowEvents sink through Pump or DispatchPending. Due timers enqueue kHiddenWindowTimer,
 * a wake hook runs on each post, and Destroy delivers kHiddenWindowDestroy and ends the queue.
 * Recorder is the sink and notes each message with the thread it arrived on.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/threads/HiddenWindow.h"
#include "platform/time/ManualClock.h"

namespace tonarch {
namespace {

// One dispatched message as Recorder saw it, with the thread that ran the handler.
struct Delivered {
    std::uint32_t message;
    std::uintptr_t code;
    std::intptr_t data;
    std::thread::id thread;
};

// Records what the window dispatches; a test can make one message pump the window again.
class Recorder : public HiddenWindowEvents {
public:
    // Reports the message as unhandled, records it and then runs onMessage. A nested Pump started
    // from onMessage therefore comes after this message is already in seen.
    std::int32_t OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                       std::intptr_t data, bool& handled) override {
        handled = false;
        seen.push_back({message, code, data, std::this_thread::get_id()});
        if (onMessage) {
            onMessage(message, code);
        }
        return 0;
    }
    std::vector<std::uintptr_t> WParams() const {
        std::vector<std::uintptr_t> result;
        for (const auto& item : seen) {
            result.push_back(item.code);
        }
        return result;
    }

    std::vector<Delivered> seen;
    std::function<void(std::uint32_t, std::uintptr_t)> onMessage;
};

constexpr std::uint32_t kNotify = 0xC100;

// All 2000 posts are queued before a single Pump, and each thread's data counts up from 0. next
// holds the value expected next from each thread, so threads may interleave but reordering within
// one fails.
TEST(HiddenWindow, PostsFromOtherThreadsArriveOnTheOwnerThreadInPostingOrder) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&window, t] {
            for (int i = 0; i < kEach; ++i) {
                window.Post(kNotify, static_cast<std::uintptr_t>(t), i);
            }
        });
    }
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_TRUE(window.Pump(100));

    ASSERT_EQ(recorder.seen.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<std::intptr_t> next(kThreads, 0);
    for (const auto& item : recorder.seen) {
        EXPECT_EQ(item.thread, std::this_thread::get_id());
        EXPECT_EQ(item.data, next[item.code]++) << "thread " << item.code;
    }
}

// The timer message joins the queue when the clock reaches its due time, which puts it between the
// earlier and the later post. That gives exactly three messages.
TEST(HiddenWindow, TimerIsQueuedBehindWhatWasPostedBeforeItFired) {
    ManualClock clock(0);
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    ASSERT_TRUE(window.SetTimer(2, 100));
    window.Post(kNotify, 10, 0);
    clock.Advance(100);
    window.Post(kNotify, 11, 0);
    clock.Advance(100);  // a second period while one timer message still waits: not queued twice

    EXPECT_TRUE(window.Pump(0));
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[0].code, 10u);
    EXPECT_EQ(recorder.seen[1].message, kHiddenWindowTimer);
    EXPECT_EQ(recorder.seen[1].code, 2u);
    EXPECT_EQ(recorder.seen[2].code, 11u);
}

// Killing a timer also removes its message already waiting in the queue. A second kill returns
// false, and no clock timer stays armed.
TEST(HiddenWindow, KilledTimerNeverReportsEvenWhenAlreadyQueued) {
    ManualClock clock(0);
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    window.SetTimer(2, 50);
    clock.Advance(50);
    EXPECT_EQ(window.QueuedCount(), 1u);
    EXPECT_TRUE(window.KillTimer(2));
    EXPECT_FALSE(window.KillTimer(2));
    clock.Advance(500);
    EXPECT_TRUE(window.Pump(0));
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(clock.PendingTimers(), 0u);
}

// The first Pump, with nothing due, uses all 100 ms of virtual time. The second returns at 130,
// when the timer set at 100 with a 30 ms period fires.
TEST(HiddenWindow, PumpWaitsAtMostItsBoundAndTimersFireDuringTheWait) {
    ManualClock clock(0);
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    EXPECT_TRUE(window.Pump(100));
    EXPECT_EQ(clock.NowMs(), 100u);
    EXPECT_TRUE(recorder.seen.empty());

    window.SetTimer(7, 30);
    EXPECT_TRUE(window.Pump(100));
    EXPECT_EQ(clock.NowMs(), 130u);  // woke when the timer fired, not at the bound
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].message, kHiddenWindowTimer);
}

// The handler for code 1 pumps again, and that inner Pump dispatches 2, 3 and 4. The outer Pump
// then finds nothing left, so each message arrives once and in order.
TEST(HiddenWindow, NestedPumpTakesTheMessagesThatFollowInOrder) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    recorder.onMessage = [&window](std::uint32_t, std::uintptr_t code) {
        if (code == 1) {
            window.Pump(100);  // a handler that waits for a reply pumps again
        }
    };
    for (std::uintptr_t i = 1; i <= 4; ++i) {
        window.Post(kNotify, i, 0);
    }
    EXPECT_TRUE(window.Pump(100));
    EXPECT_EQ(recorder.WParams(), (std::vector<std::uintptr_t>{1, 2, 3, 4}));
}

// On another thread DispatchPending dispatches nothing, and Pump still returns true without
// delivering. The owner thread then dispatches the one queued message.
TEST(HiddenWindow, OnlyTheOwnerThreadDispatches) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    window.Post(kNotify, 1, 0);
    std::thread other([&window] {
        EXPECT_EQ(window.DispatchPending(), 0u);
        EXPECT_TRUE(window.Pump(100));
    });
    other.join();
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(window.DispatchPending(), 1u);
}

// The hook runs for a post from another thread and for one from the owner thread alike.
TEST(HiddenWindow, WakeHookRunsOnEveryPost) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    std::atomic<int> wakes{0};
    window.SetWakeHook([&wakes] { ++wakes; });
    std::thread poster([&window] { window.Post(kNotify, 1, 0); });
    poster.join();
    window.Post(kNotify, 2, 0);
    EXPECT_EQ(wakes.load(), 2);
}

// Whether the thread with this id sleeps in the kernel (a contended lock, for the threads here).
bool ThreadSleeps(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');  // the state follows the command name
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

// The hook reaches the GUI's main window; once the hook is cleared, that window may go away, so
// clearing must wait for a hook still running on a posting thread.
TEST(HiddenWindow, ClearingTheWakeHookWaitsForAHookInFlight) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    std::mutex mutex;
    std::condition_variable changed;
    bool hookEntered = false;
    bool releaseHook = false;
    std::atomic<bool> hookReturned{false};
    // The hook signals that it has entered, then holds the posting thread inside it until the test
    // releases it.
    window.SetWakeHook([&] {
        std::unique_lock<std::mutex> lock(mutex);
        hookEntered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return releaseHook; });
        hookReturned = true;
    });
    std::thread poster([&window] { window.Post(kNotify, 1, 0); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return hookEntered; });
    }
    std::atomic<pid_t> clearerId{0};
    std::atomic<bool> cleared{false};
    bool returnedBeforeTheHook = false;
    // If clearing did not wait for the running hook, this thread would return while the hook is
    // still blocked and record true.
    std::thread clearer([&] {
        clearerId = ::gettid();
        window.SetWakeHook(nullptr);
        returnedBeforeTheHook = !hookReturned.load();
        cleared = true;
    });
    // Until the clearer has either come back or is held up.
    while (!cleared.load() && (clearerId.load() == 0 || !ThreadSleeps(clearerId.load()))) {
        std::this_thread::yield();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        releaseHook = true;
    }
    changed.notify_all();
    poster.join();
    clearer.join();
    EXPECT_FALSE(returnedBeforeTheHook) << "the hook was cleared while it still ran";
}

// A period of 0 would re-arm the timer at once, over and over.
TEST(HiddenWindow, TimerPeriodsBelowTheMinimumAreRaisedToIt) {
    // Each too-small period queues nothing one millisecond before kMinimumTimerPeriodMs and
    // exactly one message at it. The clock still holds one armed timer for the next period.
    for (const std::uint32_t period : {0u, 1u, 9u}) {
        SCOPED_TRACE(period);
        ManualClock clock(0);
        Recorder recorder;
        HiddenWindow window(&recorder, clock);
        ASSERT_TRUE(window.SetTimer(2, period));
        clock.Advance(HiddenWindow::kMinimumTimerPeriodMs - 1);
        EXPECT_EQ(window.QueuedCount(), 0u);
        clock.Advance(1);
        EXPECT_EQ(window.QueuedCount(), 1u);
        EXPECT_EQ(clock.PendingTimers(), 1u);
    }
}

// Destroy delivers kHiddenWindowDestroy at once and drops the queued post. Afterwards Post,
// SetTimer and Pump fail, and the earlier timer never fires.
TEST(HiddenWindow, DestroyedWindowRefusesPostsAndPumpReportsIt) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    window.SetTimer(2, 10);
    window.Post(kNotify, 1, 0);
    window.Destroy();
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].message, kHiddenWindowDestroy);
    EXPECT_FALSE(window.Post(kNotify, 2, 0));
    EXPECT_FALSE(window.SetTimer(3, 10));
    EXPECT_FALSE(window.Pump(100));
    clock.Advance(100);
    EXPECT_EQ(recorder.seen.size(), 1u);
}

// The handler destroys the window on the first notification, so the second is never dispatched and
// Pump returns false.
TEST(HiddenWindow, DestroyMessageMadeByAHandlerEndsThePump) {
    ManualClock clock;
    Recorder recorder;
    HiddenWindow window(&recorder, clock);
    recorder.onMessage = [&window](std::uint32_t message, std::uintptr_t) {
        if (message == kNotify) {
            window.Destroy();
        }
    };
    window.Post(kNotify, 1, 0);
    window.Post(kNotify, 2, 0);
    EXPECT_FALSE(window.Pump(100));
    ASSERT_EQ(recorder.seen.size(), 2u);  // the first notification, then the destroy message
    EXPECT_EQ(recorder.seen[1].message, kHiddenWindowDestroy);
}

// Registered ids start at kFirstRegisteredMessage, repeat for the same name and differ between
// names.
TEST(RegisterWindowMessage, SameNameSameId) {
    const auto first = RegisterWindowMessage("TonarchMidiNotify");
    EXPECT_GE(first, static_cast<std::uint32_t>(kFirstRegisteredMessage));
    EXPECT_EQ(RegisterWindowMessage("TonarchMidiNotify"), first);
    EXPECT_NE(RegisterWindowMessage("SomethingElse"), first);
}

}  // namespace
}  // namespace tonarch
