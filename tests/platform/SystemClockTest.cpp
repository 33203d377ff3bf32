#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/time/Clock.h"

namespace tonarch {
namespace {

std::size_t ThreadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Every re-armed mailbox timer asks the clock for another timer, so a periodic timer would add
// a thread each period if a timer started a thread of its own. The timers here lie far in the
// future and are cancelled: nothing waits for them.
TEST(SystemClock, AllTimersShareOneThread) {
    Clock& clock = SystemClock();
    clock.Cancel(clock.CallAfter(60000, [] {}));  // the timer thread runs from here on
    const std::size_t before = ThreadsOfThisProcess();
    std::vector<TimerId> timers;
    for (int i = 0; i < 50; ++i) {
        timers.push_back(clock.CallAfter(60000, [] {}));
    }
    EXPECT_EQ(ThreadsOfThisProcess(), before);
    for (const TimerId id : timers) {
        EXPECT_TRUE(clock.Cancel(id));
    }
}

}  // namespace
}  // namespace tonarch
