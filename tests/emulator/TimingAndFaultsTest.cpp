// The timing model on the manual clock, reply faults and the traffic record.
#include "EmulatorFixture.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ReplyPrefixes.h"

namespace tonarch::emulator::test {
namespace {

using TimingAndFaultsTest = EmulatorTest;

TEST_F(TimingAndFaultsTest, WireSpeedAndProcessingTimeDelayReplies) {
    port->SetTiming({true, 2000});
    const auto start = clock.NowMs();
    // Request 6 bytes (1.92 ms), processing 2 ms, reply 15 bytes (4.8 ms): 8.72 ms.
    EXPECT_TRUE(Ask(BuildIdentityRequest(kDevice)).empty());
    EXPECT_EQ(port->PendingOutput(), 1u);
    clock.Advance(8);
    EXPECT_TRUE(Take().empty());
    clock.Advance(1);
    EXPECT_EQ(Take().size(), 1u);
    const auto entries = port->Traffic().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].direction, TrafficEntry::Direction::kToModule);
    EXPECT_EQ(entries[1].direction, TrafficEntry::Direction::kFromModule);
    EXPECT_EQ(entries[1].wireTimeUs - entries[0].wireTimeUs, 2000u + 15u * kMidiByteUs);
    EXPECT_EQ(entries[1].timeMs, start + 9);
}

TEST_F(TimingAndFaultsTest, RepliesCanBeDroppedDelayedDuplicatedCorruptedOrJoined) {
    const Bytes identity = *BuildIdentityRequest(kDevice);
    port->WithFaults([&](FaultPlan& faults) {
        faults.AddReplyFault({ReplyFault::kDrop, IdentityReplyPrefix(kDevice), 0, 1});
        faults.AddReplyFault({ReplyFault::kDuplicate, IdentityReplyPrefix(kDevice), 1, 1});
        faults.AddReplyFault({ReplyFault::kCorrupt, IdentityReplyPrefix(kDevice), 2, 1, 0, 10});
        faults.AddReplyFault({ReplyFault::kDelay, IdentityReplyPrefix(kDevice), 3, 1, 40});
    });
    EXPECT_TRUE(Ask(identity).empty());
    const auto twice = Ask(identity);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0], twice[1]);
    const auto corrupted = Ask(identity);
    ASSERT_EQ(corrupted.size(), 1u);
    EXPECT_NE(corrupted[0], twice[0]);
    EXPECT_EQ(corrupted[0].size(), twice[0].size());
    EXPECT_TRUE(Ask(identity).empty());
    clock.Advance(40);
    EXPECT_EQ(Take(), std::vector<Bytes>{twice[0]});
    EXPECT_EQ(port->Traffic().Entries()[1].note, "dropped");

    // Joined: the reply shares its input buffer with the next one.
    port->WithFaults([&](FaultPlan& faults) {
        faults.AddReplyFault({ReplyFault::kJoinWithNext, IdentityReplyPrefix(kDevice), 0, 1});
    });
    {
        std::lock_guard<std::mutex> guard(mutex);
        buffers.clear();
    }
    port->Receive(identity);
    port->Receive(*BuildHardwareConfigRequest(kDevice));
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].size(), 2u);
}

TEST_F(TimingAndFaultsTest, ErrorRepliesOnDemandAndDisconnectMidDump) {
    port->WithFaults([](FaultPlan& faults) {
        faults.FailRequests({ProteusCommand::kNameRequest, 2, 1, 1});
        faults.DisconnectAfter(3);
    });
    bool disconnected = false;
    port->SetDisconnectHandler([&] { disconnected = true; });
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 0, 0})).at(0))->kind, 1);
    EXPECT_EQ(DecodeErrorReply(Ask(BuildNameRequest(kDevice, {1, 0, 0})).at(0)),
              (ErrorReply{12, 2}));
    EXPECT_FALSE(disconnected);
    Ask(BuildPresetDumpRequest(kDevice, {4, 0, 0, 3}));
    EXPECT_TRUE(disconnected);
}

}  // namespace
}  // namespace tonarch::emulator::test
