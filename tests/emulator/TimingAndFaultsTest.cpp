// The timing model on the manual clock, reply faults and the traffic record.
#include "EmulatorFixture.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ReplyPrefixes.h"

namespace tonarch::emulator::test {
namespace {

using TimingAndFaultsTest = EmulatorTest;

// Wire speed is on with 2000 µs of processing. By the figures below a MIDI byte takes 320 µs, so
// the reply is due 8.72 ms after the request.
TEST_F(TimingAndFaultsTest, WireSpeedAndProcessingTimeDelayReplies) {
    port->SetTiming({true, 2000});
    const auto start = clock.NowMs();
    // Request 6 bytes (1.92 ms), processing 2 ms, reply 15 bytes (4.8 ms): 8.72 ms.
    EXPECT_TRUE(Ask(BuildIdentityRequest(kDevice)).empty());
    // The reply is queued in the port but not yet delivered, so Ask returned nothing.
    EXPECT_EQ(port->PendingOutput(), 1u);
    // At 8 ms the 8.72 ms reply is still in flight.
    clock.Advance(8);
    EXPECT_TRUE(Take().empty());
    // The next millisecond passes the due time, so Take now gets the reply.
    clock.Advance(1);
    EXPECT_EQ(Take().size(), 1u);
    const auto entries = port->Traffic().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].direction, TrafficEntry::Direction::kToModule);
    EXPECT_EQ(entries[1].direction, TrafficEntry::Direction::kFromModule);
    // The gap between the two entries counts the processing and the reply's 15 bytes but not the
    // request's 6 bytes.
    EXPECT_EQ(entries[1].wireTimeUs - entries[0].wireTimeUs, 2000u + 15u * kMidiByteUs);
    // The reply entry carries the manual clock's time when the reply came out, 9 ms after the
    // start.
    EXPECT_EQ(entries[1].timeMs, start + 9);
}

TEST_F(TimingAndFaultsTest, RepliesCanBeDroppedDelayedDuplicatedCorruptedOrJoined) {
    const Bytes identity = *BuildIdentityRequest(kDevice);
    port->WithFaults([&](FaultPlan& faults) {
        // Followed through the asks below, the third field picks which matching reply each fault
        // hits, counted from 0. The identity replies are dropped, duplicated, corrupted and
        // delayed in that order.
        faults.AddReplyFault({ReplyFault::kDrop, IdentityReplyPrefix(kDevice), 0, 1});
        faults.AddReplyFault({ReplyFault::kDuplicate, IdentityReplyPrefix(kDevice), 1, 1});
        // The extra fields 0 and 10 belong to the corruption, which the asks below show keeps the
        // reply's length.
        faults.AddReplyFault({ReplyFault::kCorrupt, IdentityReplyPrefix(kDevice), 2, 1, 0, 10});
        // The 40 is the delay that clock.Advance(40) below waits out.
        faults.AddReplyFault({ReplyFault::kDelay, IdentityReplyPrefix(kDevice), 3, 1, 40});
    });
    // The first identity reply is dropped, so nothing comes back.
    EXPECT_TRUE(Ask(identity).empty());
    const auto twice = Ask(identity);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0], twice[1]);
    const auto corrupted = Ask(identity);
    ASSERT_EQ(corrupted.size(), 1u);
    // The corrupted reply differs in its bytes but keeps its size.
    EXPECT_NE(corrupted[0], twice[0]);
    EXPECT_EQ(corrupted[0].size(), twice[0].size());
    // The fourth reply is held back by its 40 delay.
    EXPECT_TRUE(Ask(identity).empty());
    clock.Advance(40);
    // After 40 ms the delayed reply arrives unchanged.
    EXPECT_EQ(Take(), std::vector<Bytes>{twice[0]});
    // Entry 1 is the first reply, and it is recorded with the note "dropped" even though it never
    // left.
    EXPECT_EQ(port->Traffic().Entries()[1].note, "dropped");

    // Joined: the reply shares its input buffer with the next one.
    port->WithFaults([&](FaultPlan& faults) {
        faults.AddReplyFault({ReplyFault::kJoinWithNext, IdentityReplyPrefix(kDevice), 0, 1});
    });
    {
        // The sink appends to buffers under mutex, so clearing them takes the same lock.
        std::lock_guard<std::mutex> guard(mutex);
        buffers.clear();
    }
    // Calling Receive directly leaves the batches in buffers unread, so the join can be seen in
    // them.
    port->Receive(identity);
    port->Receive(*BuildHardwareConfigRequest(kDevice));
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(buffers.size(), 1u);
    // Both replies came in a single batch of two messages.
    EXPECT_EQ(buffers[0].size(), 2u);
}

TEST_F(TimingAndFaultsTest, ErrorRepliesOnDemandAndDisconnectMidDump) {
    port->WithFaults([](FaultPlan& faults) {
        // Traced below: the first name request is answered, the second gets ErrorReply{12, 2}, and
        // the third request, a preset dump, brings the disconnect.
        faults.FailRequests({ProteusCommand::kNameRequest, 2, 1, 1});
        faults.DisconnectAfter(3);
    });
    bool disconnected = false;
    port->SetDisconnectHandler([&] { disconnected = true; });
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(kDevice, {1, 0, 0})).at(0))->kind, 1);
    EXPECT_EQ(DecodeErrorReply(Ask(BuildNameRequest(kDevice, {1, 0, 0})).at(0)),
              (ErrorReply{12, 2}));
    // After two requests the disconnect handler has not fired yet.
    EXPECT_FALSE(disconnected);
    Ask(BuildPresetDumpRequest(kDevice, {4, 0, 0, 3}));
    // The third request, the preset dump, makes the port call the disconnect handler.
    EXPECT_TRUE(disconnected);
}

TEST_F(TimingAndFaultsTest, ALoopbackReturnsWhatItGetsAndNoModuleSeesIt) {
    // With loopback on, the port sends back what it gets, and the traffic record marks the entry
    // "looped back".
    port->SetLink({.loopback = true});
    const Bytes identity = *BuildIdentityRequest(kDevice);
    EXPECT_EQ(Ask(identity), std::vector<Bytes>{identity});
    EXPECT_EQ(port->Traffic().Entries().front().note, "looped back");
    const Bytes edit = *BuildParameterEdit(kDevice, 260, 5);
    // The edit is echoed like any other message.
    EXPECT_EQ(Ask(edit), std::vector<Bytes>{edit});
    port->SetLink({});
    const Bytes value = Ask(BuildParameterRequest(kDevice, 260)).at(0);
    // With loopback off again, the value read back is not 5, which shows the module never took the
    // looped edit.
    EXPECT_NE(DecodeParameterValueReply(value)->value, 5) << "the module saw the looped edit";
}

TEST_F(TimingAndFaultsTest, ALinkCutsMessagesLongerThanItPassesWholeBothWays) {
    // Messages longer than 12 bytes are cut to 12, and the last kept byte is F7.
    port->SetLink({.longestWhole = 12});
    const auto replies = Ask(BuildIdentityRequest(kDevice));
    ASSERT_EQ(replies.size(), 1u);
    // The 15-byte identity reply arrives as 12 bytes, still ending in F7, and its traffic entry is
    // noted "cut".
    EXPECT_EQ(replies[0].size(), 12u);
    EXPECT_EQ(replies[0].back(), 0xF7);
    EXPECT_EQ(port->Traffic().Entries().back().note, "cut");
    // A 20-byte message that starts with F0 and ends with F7 checks the cut on the way to the
    // module.
    Bytes longRequest(20, 0x01);
    longRequest.front() = 0xF0;
    longRequest.back() = 0xF7;
    Ask(longRequest);
    // Received() holds what reached the module side, which is the 12-byte cut message.
    const Bytes arrived = port->Traffic().Received().back();
    EXPECT_EQ(arrived.size(), 12u);
    EXPECT_EQ(arrived.back(), 0xF7);
}

TEST_F(TimingAndFaultsTest, LatencyWithJitterDelaysEveryReplyWithinItsBounds) {
    // Each call sets the link afresh with the given seed, so the jitter draws start over for every
    // call.
    const auto delays = [this](std::uint32_t seed) {
        port->SetLink({.latencyUs = 30000, .jitterUs = 20000, .jitterSeed = seed});
        std::vector<std::uint32_t> took;
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t start = clock.NowMs();
            EXPECT_TRUE(Ask(BuildIdentityRequest(kDevice)).empty());
            // The clock moves 1 ms at a time until a reply arrives, so each delay is measured in
            // whole milliseconds.
            while (Take().empty()) {
                clock.Advance(1);
            }
            took.push_back(clock.NowMs() - start);
            EXPECT_GE(took.back(), 30u);
            // With 30 ms of latency and up to 20 ms of jitter, each measured delay must lie
            // between 30 and 51 ms.
            EXPECT_LE(took.back(), 51u);
        }
        return took;
    };
    const auto first = delays(3);
    // Running the same seed again must give the same eight delays.
    EXPECT_EQ(delays(3), first) << "the same seed draws the same delays";
    // If all eight delays were equal, the jitter would have had no effect.
    EXPECT_NE(std::ranges::min(first), std::ranges::max(first)) << "no jitter";
}

}  // namespace
}  // namespace tonarch::emulator::test
