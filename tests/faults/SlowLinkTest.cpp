// A link slower than the response time-out on every message the module sends: each read times
// out once and is answered by the reply to its first try, while the retry's reply is still on
// its way when the next read of the same kind waits. The operations that read object after
// object by single requests give what they give on a quick link. (A handshaken dump cannot
// cross such a link: each block's wait is one time-out.)
#include <gtest/gtest.h>

#include "FaultTable.h"

namespace tonarch::faults {
namespace {

// Above the response time-out of a second, below the two seconds a retry waits.
constexpr std::uint32_t kLatencyMs = 1500;

class SlowLink : public FaultCheck, public ::testing::WithParamInterface<const char*> {};

TEST_P(SlowLink, EveryObjectReadIsTheOneAskedFor) {
    const Operation& operation = *FindOperation(GetParam());
    const Baseline& baseline = BaselineOf(operation);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(baseline.ok) << baseline.failure;
    if (operation.prepare) {
        operation.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    port->WithFaults([](emulator::FaultPlan& plan) {
        plan.AddReplyFault({emulator::ReplyFault::kDelay, {}, 0, 1 << 30, kLatencyMs, 9});
    });
    const bool ok = operation.run(*this);
    port->WithFaults([](emulator::FaultPlan& plan) { plan.Clear(); });
    clock.Advance(4 * kLatencyMs);
    SettleAll();
    ASSERT_TRUE(ok) << (operation.failure ? operation.failure(*this) : LastShown());
    EXPECT_EQ(operation.result(*this), baseline.result);
    EXPECT_TRUE(Memory() == baseline.after) << "the module holds other data";
    const FolderFiles files = Files();
    for (const auto& [name, contents] : baseline.filesAfter) {
        const auto found = files.find(name);
        ASSERT_NE(found, files.end()) << name;
        EXPECT_EQ(found->second, contents) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(SlowLink, SlowLink,
                         ::testing::Values("ConfigurationCacheBuild", "KeymapCollection"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param);
                         });

}  // namespace
}  // namespace tonarch::faults
