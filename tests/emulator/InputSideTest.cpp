// The model of a real unit's input side: one request handled at a time, in arrival order, and an
// input buffer that drops what it cannot hold.
#include "EmulatorFixture.h"
#include "emulator/attachments/InputSide.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequestDecoders.h"

namespace tonarch::emulator::test {
namespace {

using InputSideTest = EmulatorTest;

constexpr std::uint32_t kSlowUs = 5000;

// The wire times of the replies, and the numbers they answer, after requests for numbers sent
// back to back.
struct Replies {
    std::vector<std::uint64_t> wireUs;
    std::vector<int> numbers;
};

Replies SendBackToBack(VirtualModulePort& port, ManualClock& clock, std::span<const int> numbers) {
    for (const int number : numbers) {
        port.Receive(*BuildParameterRequest(0x10, number));
    }
    clock.Advance(1000);
    Replies replies;
    for (const auto& entry : port.Traffic().Entries()) {
        if (entry.direction == TrafficEntry::Direction::kFromModule) {
            replies.wireUs.push_back(entry.wireTimeUs);
            replies.numbers.push_back(DecodeParameterValueReply(entry.bytes)->id);
        }
    }
    return replies;
}

TEST_F(InputSideTest, RequestsAreHandledOneAtATimeInArrivalOrder) {
    const int numbers[] = {1413, 1414, 1409, 1413};  // the same parameter twice too
    const std::size_t replyBytes = BuildParameterEdit(kDevice, 1413, 0)->size();
    for (const bool oneAtATime : {false, true}) {
        SCOPED_TRACE(oneAtATime);
        port->Traffic().Clear();
        TimingModel timing{true, kSlowUs};
        timing.oneAtATime = oneAtATime;
        port->SetTiming(timing);
        const Replies replies = SendBackToBack(*port, clock, numbers);
        EXPECT_EQ(replies.numbers, std::vector<int>(std::begin(numbers), std::end(numbers)));
        ASSERT_EQ(replies.wireUs.size(), 4u);
        for (std::size_t i = 1; i < replies.wireUs.size(); ++i) {
            // Handled together, the replies queue on the wire; one at a time, each waits for the
            // module to finish the request before.
            EXPECT_EQ(replies.wireUs[i] - replies.wireUs[i - 1],
                      oneAtATime ? kSlowUs : replyBytes * kMidiByteUs);
        }
    }
}

TEST_F(InputSideTest, WhatTheInputBufferCannotHoldIsDroppedAndRecorded) {
    const auto request = *BuildParameterRequest(kDevice, 1413);
    TimingModel timing{true, 20000};
    timing.oneAtATime = true;
    timing.inputBufferBytes = 2 * request.size();  // two requests wait; the one handled is out
    port->SetTiming(timing);
    const int numbers[] = {1409, 1410, 1411, 1412, 1413};
    const Replies replies = SendBackToBack(*port, clock, numbers);
    EXPECT_EQ(replies.numbers, (std::vector<int>{1409, 1410, 1411}));
    std::vector<int> dropped;
    for (const auto& entry : port->Traffic().Entries()) {
        if (entry.direction == TrafficEntry::Direction::kToModule && entry.note == "dropped") {
            dropped.push_back(*DecodeParameterRequest(entry.bytes));
        }
    }
    EXPECT_EQ(dropped, (std::vector<int>{1412, 1413}));
    EXPECT_EQ(port->Traffic().Received().size(), 3u);  // what the module took

    // Once the handler caught up, the buffer takes requests again.
    const Replies later = SendBackToBack(*port, clock, std::span<const int>(numbers, 1));
    EXPECT_EQ(later.numbers.back(), 1409);
}

TEST(InputSideModel, CountsOnlyWhatWaitsForTheHandler) {
    InputSide input(30);
    EXPECT_EQ(input.Admit(100, 20), std::optional<std::uint64_t>(100));  // handled at once
    input.Handled(1000);
    EXPECT_EQ(input.Admit(200, 20), std::optional<std::uint64_t>(1000));
    EXPECT_EQ(input.WaitingBytes(), 20u);
    EXPECT_FALSE(input.Admit(300, 20).has_value());  // 40 bytes would wait
    EXPECT_EQ(input.Admit(300, 10), std::optional<std::uint64_t>(1000));
    input.Handled(2000);
    EXPECT_EQ(input.Admit(1500, 20), std::optional<std::uint64_t>(2000));  // the first two left
    EXPECT_EQ(input.WaitingBytes(), 20u);
}

}  // namespace
}  // namespace tonarch::emulator::test
