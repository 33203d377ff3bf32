// Messages lost at random both ways, from a seed: the fault plan's draws and what the port does
// with them.
#include "EmulatorFixture.h"
#include "protocol/ProteusReplies.h"

namespace tonarch::emulator::test {
namespace {

constexpr std::size_t kMessages = 4000;

// Which of kMessages messages each way the plan loses; the order in which the two sides' messages
// come is given by incomingFirst (all the editor's first) or interleaved.
struct LostPlaces {
    std::vector<std::size_t> incoming;
    std::vector<std::size_t> outgoing;
};

LostPlaces Losses(std::uint32_t seed, std::uint32_t oneIn, bool incomingFirst) {
    FaultPlan plan;
    plan.DropAtRandom(seed, oneIn);
    plan.LoseIncomingAtRandom(seed, oneIn);
    const Bytes message = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x01, 0xF7};
    LostPlaces lost;
    const auto takeIncoming = [&](std::size_t i) {
        if (const auto fault = plan.TakeIncomingFault(message)) {
            EXPECT_EQ(fault->fault, IncomingFault::kLose);
            lost.incoming.push_back(i);
        }
    };
    const auto takeOutgoing = [&](std::size_t i) {
        if (const auto fault = plan.TakeReplyFault(message)) {
            EXPECT_EQ(fault->fault, ReplyFault::kDrop);
            lost.outgoing.push_back(i);
        }
    };
    for (std::size_t i = 0; i < kMessages; ++i) {
        takeIncoming(i);
        if (!incomingFirst) {
            takeOutgoing(i);
        }
    }
    for (std::size_t i = 0; incomingFirst && i < kMessages; ++i) {
        takeOutgoing(i);
    }
    EXPECT_EQ(plan.RandomLossCounts().incoming, lost.incoming.size());
    EXPECT_EQ(plan.RandomLossCounts().outgoing, lost.outgoing.size());
    return lost;
}

TEST(RandomLossTest, TheSameSeedLosesTheSameMessagesEachWayWhateverTheOtherSideDoes) {
    const LostPlaces first = Losses(1, 300, false);
    const LostPlaces again = Losses(1, 300, true);
    EXPECT_EQ(again.incoming, first.incoming);
    EXPECT_EQ(again.outgoing, first.outgoing);
    EXPECT_FALSE(first.incoming.empty());
    EXPECT_FALSE(first.outgoing.empty());
    EXPECT_NE(first.incoming, first.outgoing) << "the two sides draw alike";
    const LostPlaces other = Losses(2, 300, false);
    EXPECT_NE(other.incoming, first.incoming);
    EXPECT_NE(other.outgoing, first.outgoing);
}

TEST(RandomLossTest, OneInNLosesAboutOneInN) {
    struct Case {
        std::uint32_t oneIn;
        std::size_t fewest;
        std::size_t most;
    };
    for (const Case c : {Case{2, 1800, 2200}, Case{300, 5, 25}}) {
        SCOPED_TRACE(c.oneIn);
        const LostPlaces lost = Losses(7, c.oneIn, false);
        EXPECT_GE(lost.incoming.size(), c.fewest);
        EXPECT_LE(lost.incoming.size(), c.most);
        EXPECT_GE(lost.outgoing.size(), c.fewest);
        EXPECT_LE(lost.outgoing.size(), c.most);
    }
}

TEST(RandomLossTest, RulesComeBeforeTheRandomLosses) {
    FaultPlan plan;
    plan.LoseIncomingAtRandom(1, 2);
    plan.DropAtRandom(1, 2);
    plan.AddIncomingFault({.fault = IncomingFault::kCorrupt, .count = 50});
    plan.AddReplyFault({.fault = ReplyFault::kDuplicate, .prefix = {}, .count = 50});
    const Bytes message = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x01, 0xF7};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(plan.TakeIncomingFault(message)->fault, IncomingFault::kCorrupt);
        EXPECT_EQ(plan.TakeReplyFault(message)->fault, ReplyFault::kDuplicate);
    }
    EXPECT_EQ(plan.RandomLossCounts().incoming, 0u);
    EXPECT_EQ(plan.RandomLossCounts().outgoing, 0u);
    plan.Clear();
    EXPECT_FALSE(plan.TakeIncomingFault(message));
    EXPECT_FALSE(plan.TakeReplyFault(message));
}

using RandomLossPortTest = EmulatorTest;

// A request lost on the way in is never answered; a reply lost on the way out is never sent;
// the traffic record tells the two apart.
TEST_F(RandomLossPortTest, ALostRequestIsNotAnsweredAndALostReplyNotSent) {
    port->WithFaults([](FaultPlan& faults) {
        faults.DropAtRandom(5, 2);
        faults.LoseIncomingAtRandom(5, 2);
    });
    constexpr int kRequests = 200;
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
        const auto replies = Ask(BuildParameterRequest(kDevice, 260));
        ASSERT_LE(replies.size(), 1u);
        answered += static_cast<int>(replies.size());
    }
    int lostIn = 0;
    int droppedOut = 0;
    int handled = 0;
    for (const TrafficEntry& entry : port->Traffic().Entries()) {
        if (entry.direction == TrafficEntry::Direction::kToModule) {
            (entry.note == "lost" ? lostIn : handled) += 1;
        } else if (entry.note == "dropped") {
            ++droppedOut;
        }
    }
    EXPECT_EQ(lostIn + handled, kRequests);
    EXPECT_EQ(handled, answered + droppedOut) << "a request the module saw went unanswered";
    FaultPlan::RandomLosses counted;
    port->WithFaults([&](FaultPlan& faults) { counted = faults.RandomLossCounts(); });
    EXPECT_EQ(counted.incoming, static_cast<std::uint64_t>(lostIn));
    EXPECT_EQ(counted.outgoing, static_cast<std::uint64_t>(droppedOut));
    // One in two each way: about a quarter answered.
    EXPECT_GT(answered, kRequests / 8);
    EXPECT_LT(answered, kRequests / 2);
}

// An edit lost on the way in does not change the module.
TEST_F(RandomLossPortTest, ALostEditChangesNothing) {
    const auto valueNow = [this] {
        const auto reply = Ask(BuildParameterRequest(kDevice, 260));
        EXPECT_EQ(reply.size(), 1u);
        return reply.empty() ? -1 : DecodeParameterValueReply(reply[0])->value;
    };
    std::int32_t expected = valueNow();
    int lostEdits = 0;
    for (std::int32_t edit = 1; edit <= 40; ++edit) {
        // Losses for the edit only, so that every read of the value comes back.
        port->WithFaults([edit](FaultPlan& faults) {
            faults.LoseIncomingAtRandom(static_cast<std::uint32_t>(edit), 2);
        });
        Ask(BuildParameterEdit(kDevice, 260, edit));
        bool lost = false;
        port->WithFaults([&](FaultPlan& faults) {
            lost = faults.RandomLossCounts().incoming == 1;
            faults.Clear();
        });
        lostEdits += lost ? 1 : 0;
        expected = lost ? expected : edit;
        EXPECT_EQ(valueNow(), expected) << "after edit " << edit << (lost ? " (lost)" : "");
    }
    EXPECT_GT(lostEdits, 0);
    EXPECT_LT(lostEdits, 40);
}

}  // namespace
}  // namespace tonarch::emulator::test
