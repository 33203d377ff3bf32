// The window of reads in flight on its own, with a host that plays a module answering value
// requests as each test says: in order, out of order, twice, not at all or with an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "module/link/RequestWindow.h"
#include "platform/time/ManualClock.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequestDecoders.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kDevice = 0x10;

int ModuleValue(int number) {
    return number % 100 + 1;
}

Bytes ValueReply(int number) {
    return *BuildParameterEdit(kDevice, number, ModuleValue(number));
}

Bytes ErrorFor(int command) {
    return *BuildErrorReply(kDevice, ErrorReply{command, 1});
}

RequestEngine::Read ValueRead(int number) {
    RequestEngine::Read read;
    read.command = WaitCommand::kParameterRequest;
    read.request = BuildParameterRequest(kDevice, number);
    read.pattern = ParameterValueReplyPrefix(kDevice);
    const auto encoded = EncodeValue14(number);
    read.pattern.insert(read.pattern.end(), encoded.begin(), encoded.end());
    read.shortestRest = 3;
    read.readable = [](std::span<const std::uint8_t> bytes) {
        return DecodeParameterValueReply(bytes).has_value();
    };
    return read;
}

// The module: the requests it has not answered yet, by parameter number. By default every pump
// answers the oldest one; a test's respond decides instead.
class WindowHost : public RequestHost {
public:
    bool SendRequest(std::span<const std::uint8_t> bytes) override {
        const auto number = DecodeParameterRequest(bytes);
        if (!number) {
            return true;  // an edit: nothing is answered
        }
        sent.push_back(*number);
        sentAtMs.push_back(clock.NowMs());
        pending.push_back(*number);
        mostPending = std::max(mostPending, pending.size());
        return true;
    }
    bool PumpRequestMessages() override { return PumpRequestMessagesFor(100); }
    bool PumpRequestMessagesFor(std::uint32_t ms) override {
        const std::size_t before = delivered;
        if (respond) {
            respond(*this);
        } else if (!pending.empty()) {
            Answer();
        }
        // Time passes on the wire either way; a pump that got nothing waits as long as asked.
        clock.Advance(delivered != before ? 1 : std::max<std::uint32_t>(ms, 1));
        return true;
    }
    std::uint32_t ResponseTimeout() const override { return 1000; }
    Clock& RequestClock() override { return clock; }
    void OnWaitRound() override {}
    bool RunsWithoutModule() const override { return false; }
    std::uint8_t ModuleDeviceId() const override { return kDevice; }
    void OnChangesCommitted() override {}

    // Answers the pending request at index (the oldest by default) with its value.
    void Answer(std::size_t index = 0) {
        const int number = pending[index];
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
        Deliver(ValueReply(number));
    }
    void Deliver(const Bytes& message) {
        ++delivered;
        engine->CheckResponse(message);
    }

    RequestEngine* engine = nullptr;
    ManualClock clock;
    std::function<void(WindowHost&)> respond;
    std::vector<int> sent;
    std::vector<std::uint32_t> sentAtMs;
    std::deque<int> pending;
    std::size_t mostPending = 0;
    std::size_t delivered = 0;
};

class RequestWindowTest : public ::testing::Test {
protected:
    RequestWindowTest() {
        host.engine = &engine;
        window.SetSettings({.depth = 4, .spacingMs = 0});
    }

    // Plans reads of numbers first..first+count-1, then reads them in order; the values read
    // (-1 for a read that failed).
    std::vector<int> ReadAll(int first, int count, bool plan = true) {
        std::vector<RequestEngine::Read> reads;
        for (int number = first; number < first + count; ++number) {
            reads.push_back(ValueRead(number));
        }
        if (plan) {
            window.Plan(reads);
        }
        std::vector<int> values;
        for (const auto& read : reads) {
            const RequestEngine::Outcome outcome = window.Read(read);
            values.push_back(outcome.result == RequestEngine::Result::kAnswered
                                 ? DecodeParameterValueReply(outcome.reply)->value
                                 : -1);
        }
        return values;
    }

    static std::vector<int> Expected(int first, int count) {
        std::vector<int> values;
        for (int number = first; number < first + count; ++number) {
            values.push_back(ModuleValue(number));
        }
        return values;
    }

    WindowHost host;
    RequestEngine engine{host};
    RequestWindow window{engine, host};
};

TEST_F(RequestWindowTest, KeepsItsDepthInFlightAndEachReadGetsItsOwnValue) {
    for (const int depth : {1, 2, 4, 7}) {
        SCOPED_TRACE(depth);
        host.sent.clear();
        host.mostPending = 0;
        window.SetSettings({.depth = depth, .spacingMs = 0});
        RequestWindow::Run run(window);
        EXPECT_EQ(ReadAll(1409, 20), Expected(1409, 20));
        EXPECT_EQ(host.mostPending, static_cast<std::size_t>(depth));
        EXPECT_EQ(host.sent.size(), 20u);  // nothing asked twice
        EXPECT_FALSE(window.FellBack());
    }
    EXPECT_EQ(engine.RetryCount(), 0u);
}

// The editor may take its time over each reply (a busy main thread, a log at its most
// detailed): requests sent ahead grow older than the time-out while their replies wait in the
// port's queue. Those replies are taken; nothing falls back or is asked again.
TEST_F(RequestWindowTest, RepliesWaitingWhileTheCallerWasSlowAreTakenWithoutAFallback) {
    RequestWindow::Run run(window);
    std::vector<RequestEngine::Read> reads;
    for (int number = 1409; number < 1417; ++number) {
        reads.push_back(ValueRead(number));
    }
    window.Plan(reads);
    std::vector<int> values;
    for (const auto& read : reads) {
        const RequestEngine::Outcome outcome = window.Read(read);
        ASSERT_EQ(outcome.result, RequestEngine::Result::kAnswered);
        values.push_back(DecodeParameterValueReply(outcome.reply)->value);
        host.clock.Advance(400);  // the caller's own work between two reads
    }
    EXPECT_EQ(values, Expected(1409, 8));
    EXPECT_FALSE(window.FellBack());
    EXPECT_EQ(host.sent.size(), 8u);
    EXPECT_EQ(engine.RetryCount(), 0u);
}

TEST_F(RequestWindowTest, OutsideARunOrUnplannedReadsGoOneAtATime) {
    EXPECT_EQ(ReadAll(1409, 6), Expected(1409, 6));  // no run: the plan is ignored
    EXPECT_EQ(host.mostPending, 1u);
    RequestWindow::Run run(window);
    EXPECT_EQ(ReadAll(1537, 3, false), Expected(1537, 3));
    EXPECT_EQ(host.mostPending, 1u);
    EXPECT_EQ(window.SentAhead(), 0u);
}

TEST_F(RequestWindowTest, MatchesRepliesThatComeOutOfOrderOrTwice) {
    // The module holds its replies until four requests wait, then answers newest first, each
    // reply twice.
    host.respond = [](WindowHost& module) {
        if (module.pending.size() < 4 && module.sent.size() < 12) {
            return;
        }
        while (!module.pending.empty()) {
            const int number = module.pending.back();
            module.Answer(module.pending.size() - 1);
            module.Deliver(ValueReply(number));
        }
    };
    RequestWindow::Run run(window);
    EXPECT_EQ(ReadAll(1793, 12), Expected(1793, 12));
    EXPECT_EQ(host.sent.size(), 12u);
    EXPECT_FALSE(window.FellBack());
}

TEST_F(RequestWindowTest, KeepsTheSpacingBetweenSends) {
    window.SetSettings({.depth = 4, .spacingMs = 7});
    RequestWindow::Run run(window);
    EXPECT_EQ(ReadAll(1409, 10), Expected(1409, 10));
    for (std::size_t i = 1; i < host.sentAtMs.size(); ++i) {
        EXPECT_GE(TicksBetween(host.sentAtMs[i - 1], host.sentAtMs[i]), 7u) << i;
    }
}

// What the module does to the third request the first time it sees it.
struct Trouble {
    const char* name;
    std::function<void(WindowHost&)> onThird;
    bool answeredAfter;  // the read of the third gets its value in the end
};

TEST_F(RequestWindowTest, FallsBackToOneAtATimeForTheRestOfTheRun) {
    const Trouble troubles[] = {
        {"no reply", [](WindowHost& module) { module.pending.pop_front(); }, true},
        // The module's answer to that request, as it would be to a request alone.
        {"error reply",
         [](WindowHost& module) {
             module.pending.pop_front();
             module.Deliver(ErrorFor(WaitCommand::kParameterRequest));
         },
         false},
        {"unreadable reply",
         [](WindowHost& module) {
             Bytes shortened = ValueReply(module.pending.front());
             shortened.erase(shortened.end() - 3, shortened.end() - 1);
             module.pending.pop_front();
             module.Deliver(shortened);
         },
         true},
    };
    for (const Trouble& trouble : troubles) {
        SCOPED_TRACE(trouble.name);
        // A late copy the trouble before left expected is forgotten by now.
        host.clock.Advance(2000);
        host.sent.clear();
        host.pending.clear();
        bool struck = false;
        std::size_t mostAfter = 0;
        host.respond = [&](WindowHost& module) {
            if (struck) {
                mostAfter = std::max(mostAfter, module.pending.size());
            }
            if (module.pending.empty()) {
                return;
            }
            if (!struck && module.sent.size() >= 3 && module.pending.front() == 1411) {
                struck = true;
                trouble.onThird(module);
                return;
            }
            module.Answer();
        };
        {
            RequestWindow::Run run(window);
            std::vector<int> expected = Expected(1409, 16);
            if (!trouble.answeredAfter) {
                expected[2] = -1;
            }
            EXPECT_EQ(ReadAll(1409, 16), expected);
            EXPECT_TRUE(window.FellBack());
            // Requests sent ahead before the trouble are still answered; after them one at a
            // time: the third asked again when its reply was lost, and nothing a third time.
            const int third = trouble.answeredAfter ? 2 : 1;
            EXPECT_EQ(std::count(host.sent.begin(), host.sent.end(), 1411), third);
            EXPECT_EQ(host.sent.size(), 15u + static_cast<std::size_t>(third));
        }
        EXPECT_LE(mostAfter, 4u);
        EXPECT_FALSE(window.FellBack());  // the next run starts at full depth
        host.respond = nullptr;
        host.mostPending = 0;
        RequestWindow::Run again(window);
        EXPECT_EQ(ReadAll(1537, 8), Expected(1537, 8));
        EXPECT_EQ(host.mostPending, 4u);
    }
}

// The reply to the third request is lost and the module refuses the fourth: its error reply,
// which names only the command, comes while both wait. It is not the third's, which is asked
// again and gets its value; the fourth gets the module's answer to it alone.
TEST_F(RequestWindowTest, AnErrorReplyAfterALostReplyGoesToTheReadItAnswers) {
    struct Refusal {
        const char* name;
        int times;  // how often the module refuses the fourth
        int fourth;
    };
    for (const Refusal refusal :
         {Refusal{"once", 1, ModuleValue(1412)}, Refusal{"always", 9, -1}}) {
        SCOPED_TRACE(refusal.name);
        host.clock.Advance(2000);
        host.sent.clear();
        host.pending.clear();
        bool lost = false;
        int refused = 0;
        host.respond = [&](WindowHost& module) {
            if (module.pending.empty()) {
                return;
            }
            if (!lost && module.pending.front() == 1411) {
                lost = true;
                module.pending.pop_front();
                return;
            }
            if (refused < refusal.times && module.pending.front() == 1412) {
                ++refused;
                module.pending.pop_front();
                module.Deliver(ErrorFor(WaitCommand::kParameterRequest));
                return;
            }
            module.Answer();
        };
        RequestWindow::Run run(window);
        std::vector<int> expected = Expected(1409, 8);
        expected[3] = refusal.fourth;
        EXPECT_EQ(ReadAll(1409, 8), expected);
        EXPECT_EQ(std::count(host.sent.begin(), host.sent.end(), 1411), 2);
    }
}

TEST_F(RequestWindowTest, ARunThatFellBackSendsTheRestOneAtATime) {
    bool struck = false;
    host.respond = [&](WindowHost& module) {
        if (module.pending.empty()) {
            return;
        }
        if (!struck && module.pending.front() == 1410) {
            struck = true;
            module.pending.pop_front();
            return;
        }
        module.Answer();
    };
    RequestWindow::Run run(window);
    EXPECT_EQ(ReadAll(1409, 20), Expected(1409, 20));
    // The four sent before the time-out, then one at a time: the last requests each went out
    // after the one before was answered.
    host.mostPending = 0;
    host.pending.clear();
    EXPECT_EQ(ReadAll(1537, 5), Expected(1537, 5));
    EXPECT_EQ(host.mostPending, 1u);
    EXPECT_EQ(engine.RetryCount(), 1u);
}

TEST_F(RequestWindowTest, AnEditInvalidatesRepliesToRequestsSentBeforeIt) {
    RequestWindow::Run run(window);
    std::vector<RequestEngine::Read> reads;
    for (int number = 1409; number < 1417; ++number) {
        reads.push_back(ValueRead(number));
    }
    window.Plan(reads);
    ASSERT_EQ(window.Read(reads[0]).result, RequestEngine::Result::kAnswered);
    const std::size_t sentBefore = host.sent.size();
    EXPECT_GT(window.InFlight(), 0u);
    window.Invalidate();  // an edit goes out now
    for (std::size_t i = 1; i < reads.size(); ++i) {
        const auto outcome = window.Read(reads[i]);
        ASSERT_EQ(outcome.result, RequestEngine::Result::kAnswered);
        EXPECT_EQ(DecodeParameterValueReply(outcome.reply)->value, ModuleValue(1409 + int(i)));
    }
    // Those sent ahead before the edit went out again after it.
    EXPECT_GT(host.sent.size(), reads.size());
    EXPECT_EQ(host.sent.size(), reads.size() + (sentBefore - 1));
}

TEST_F(RequestWindowTest, ReadsTheCallerSkippedAreDroppedWithTheirReplies) {
    RequestWindow::Run run(window);
    std::vector<RequestEngine::Read> reads;
    for (int number = 1409; number < 1415; ++number) {
        reads.push_back(ValueRead(number));
    }
    window.Plan(reads);
    auto value = [this](const RequestEngine::Read& read) {
        const auto outcome = window.Read(read);
        return outcome.result == RequestEngine::Result::kAnswered
                   ? DecodeParameterValueReply(outcome.reply)->value
                   : -1;
    };
    EXPECT_EQ(value(reads[0]), ModuleValue(1409));
    // The caller skips two reads sent ahead: their replies are dropped when they come, so the
    // read of the second made later gets the reply to its own request.
    EXPECT_EQ(value(reads[3]), ModuleValue(1412));
    EXPECT_EQ(value(reads[1]), ModuleValue(1410));
    EXPECT_EQ(std::count(host.sent.begin(), host.sent.end(), 1410), 2);
    EXPECT_EQ(window.Planned(), 2u);
    EXPECT_EQ(value(reads[4]), ModuleValue(1413));
    EXPECT_EQ(value(reads[5]), ModuleValue(1414));
}

}  // namespace
}  // namespace tonarch
