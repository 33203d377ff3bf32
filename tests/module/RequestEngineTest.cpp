// The request engine on its own, with a host that scripts what the module answers.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "module/link/RequestEngine.h"
#include "platform/time/ManualClock.h"
#include "protocol/ProteusReplyBuilders.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each request sent is answered, one pump later, by what answer returns for it (nothing, a
// message, or an input error).
class ScriptedHost : public RequestHost {
public:
    enum class Answer { kNothing, kReply, kInputError };

    bool SendRequest(std::span<const std::uint8_t> bytes) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        queued.push_back(answer(sent.size()));
        return true;
    }
    bool PumpRequestMessages() override {
        clock.Advance(100);
        while (!queued.empty()) {
            const Answer next = queued.front();
            queued.pop_front();
            if (next == Answer::kReply) {
                engine->CheckResponse(reply);
            } else if (next == Answer::kInputError) {
                engine->FailEveryWait();
            }
        }
        return true;
    }
    std::uint32_t ResponseTimeout() const override { return 1000; }
    Clock& RequestClock() override { return clock; }
    void OnWaitRound() override {}
    bool RunsWithoutModule() const override { return withoutModule; }
    std::uint8_t ModuleDeviceId() const override { return 0x10; }
    void OnChangesCommitted() override { ++committed; }

    RequestEngine* engine = nullptr;
    ManualClock clock;
    std::function<Answer(std::size_t)> answer = [](std::size_t) { return Answer::kReply; };
    Bytes reply = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x01, 0x02, 0x05, 0x00, 0x07, 0x00, 0xF7};
    std::vector<Bytes> sent;
    std::deque<Answer> queued;
    bool withoutModule = false;
    int committed = 0;
};

class RequestEngineTest : public ::testing::Test {
protected:
    RequestEngineTest() { host.engine = &engine; }

    RequestEngine::Outcome ReadValue() {
        RequestEngine::Read read;
        read.command = 2;
        read.request = Bytes{0xF0, 0x18, 0x0F, 0x10, 0x55, 0x02, 0x01, 0x05, 0x00, 0xF7};
        read.pattern = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x01, 0x02, 0x05, 0x00};
        read.shortestRest = 3;
        return engine.ReadFromModule(read);
    }

    ScriptedHost host;
    RequestEngine engine{host};
};

TEST_F(RequestEngineTest, AnInputErrorOrATimeOutIsAskedAgainAndTheAnswerComesBackAsTheResult) {
    using Answer = ScriptedHost::Answer;
    host.answer = [](std::size_t n) {
        return n == 1 ? Answer::kInputError : n == 2 ? Answer::kNothing : Answer::kReply;
    };
    const auto outcome = ReadValue();
    EXPECT_EQ(outcome.result, RequestEngine::Result::kAnswered);
    EXPECT_EQ(outcome.tries, 3);
    EXPECT_EQ(outcome.reply, host.reply);
    EXPECT_EQ(engine.RetryCount(), 2u);
    EXPECT_EQ(engine.PendingWaits(), 0u);
}

TEST_F(RequestEngineTest, WithoutAModuleOrWithNoRetriesAReadIsSentOnce) {
    host.answer = [](std::size_t) { return ScriptedHost::Answer::kNothing; };
    host.withoutModule = true;
    EXPECT_EQ(ReadValue().tries, 1);
    host.withoutModule = false;
    engine.SetRetries(0);
    EXPECT_EQ(ReadValue().result, RequestEngine::Result::kNoResponse);
    EXPECT_EQ(host.sent.size(), 2u);
    engine.SetRetries(99);
    EXPECT_EQ(engine.Retries(), RequestEngine::kMostRetries);
}

// A busy link loses messages in bursts: each retry waits twice as long as the try before.
TEST_F(RequestEngineTest, EachRetryWaitsTwiceAsLongAsTheTryBefore) {
    host.answer = [](std::size_t) { return ScriptedHost::Answer::kNothing; };
    const std::uint32_t start = host.clock.NowMs();
    EXPECT_EQ(ReadValue().result, RequestEngine::Result::kNoResponse);
    const std::uint32_t waited = TicksBetween(start, host.clock.NowMs());
    EXPECT_GT(waited, 1000u + 2000u + 4000u);
    EXPECT_LT(waited, 1000u + 2000u + 4000u + 500u);
}

TEST_F(RequestEngineTest, ALongerReplyIsTakenWholeUpToTheAllowance) {
    // A later firmware adds bytes before the closing 0xF7.
    host.reply.insert(host.reply.end() - 1, RequestEngine::kReplyAllowance, 0x01);
    EXPECT_EQ(ReadValue().reply, host.reply);
    host.reply.insert(host.reply.end() - 1, 0x01);
    EXPECT_EQ(ReadValue().reply.back(), 0x01);  // cut: no longer the whole message
}

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

// An upload or a copy waits for nothing: an error reply about it must not be lost.
TEST_F(RequestEngineTest, ErrorRepliesNoWaitTookAreKeptForWhoeverAsks) {
    const auto error = [](std::uint8_t device, int command) {
        return *BuildErrorReply(device, ErrorReply{command, 3});
    };
    engine.CheckResponse(error(0x10, 0x1C));
    engine.CheckResponse(error(0x11, 0x1C));  // another module's
    host.reply = error(0x10, 2);              // ends the read's wait: not kept
    EXPECT_EQ(ReadValue().result, RequestEngine::Result::kErrorReceived);
    EXPECT_EQ(engine.TakeUnclaimedErrors(), (std::vector<ErrorReply>{{0x1C, 3}}));
    EXPECT_TRUE(engine.TakeUnclaimedErrors().empty());

    for (std::size_t i = 0; i < RequestEngine::kMostUnclaimedErrors + 5; ++i) {
        engine.CheckResponse(error(0x10, 0x18));
    }
    EXPECT_EQ(engine.TakeUnclaimedErrors().size(), RequestEngine::kMostUnclaimedErrors);
}

}  // namespace
}  // namespace tonarch
