/*
 * Checks how the module object waits for a reply. It matches incoming messages against a prefix
 * pattern and copies the bytes after it into the caller's buffer. It returns true with ok set for
 * a reply, and true with ok cleared for the module's error on the awaited command or for an input
 * error. It returns false on a time-out or when its window is destroyed. The scripted responder
 * answers on the pair, and the manual clock moves only while a wait needs it, so elapsed ticks
 * show whether a wait ran to its time-out.
 */
#include "ProteusFixture.h"

namespace tonarch {
namespace {

TEST_F(ProteusTest, ReplyPackedBehindAnotherMessageIsFound) {
    // The name reply and the parameter reply arrive in one buffer, so the wait has to look past
    // the first message to find its match.
    responder->On(ParameterRequestBytes(129),
                  {NameReplyBytes(3, "Other"), ParameterReplyBytes(129, -5)}, true);
    bool ok = false;
    Bytes response(4, 0xEE);
    EXPECT_TRUE(Ask(ParameterRequestBytes(129), kParameterReplyPattern, 2, ok, response));
    EXPECT_TRUE(ok);
    // 129 is 1 * 128 + 1, giving 0x01 0x01. For -5, the low seven bits are 0x7B, and -5 shifted
    // right by seven is -1, masked to 0x7F.
    EXPECT_EQ(response, (Bytes{0x01, 0x01, 0x7B, 0x7F}));  // id 129, value -5; F7 cut off
    EXPECT_EQ(proteus->PendingWaits(), 0u);
}

TEST_F(ProteusTest, ReplyIsCutToCapacityOrCopiedAsFarAsItGoes) {
    responder->On(NameRequestBytes(1), {NameReplyBytes(1, "Grand Piano     ")});
    responder->On(NameRequestBytes(2), {NameReplyBytes(2, "Pad")});
    bool ok = false;
    Bytes shortBuffer(6, 0);
    std::size_t copied = 0;
    // The reply has nine bytes after the pattern, but copying stops at the buffer's six, and
    // copied reports those six.
    EXPECT_TRUE(Ask(NameRequestBytes(1), kNameReplyPattern, 12, ok, shortBuffer, false, &copied));
    EXPECT_EQ(copied, 6u);
    // These are the kind byte, the number, three zero bytes and the first letter of the name.
    EXPECT_EQ(shortBuffer, (Bytes{0x01, 0x01, 0x00, 0x00, 0x00, 'G'}));

    Bytes name(22, '#');
    EXPECT_TRUE(Ask(NameRequestBytes(2), kNameReplyPattern, 12, ok, name, false, &copied));
    EXPECT_EQ(copied, 9u);  // kind, number, SIMM id, "Pad", F7
    EXPECT_EQ(std::string(name.begin() + 5, name.begin() + 8), "Pad");
    EXPECT_EQ(name[9], '#');  // beyond what arrived the buffer keeps its bytes
}

TEST_F(ProteusTest, ErrorReplyForTheAwaitedCommandEndsTheWaitWithFailure) {
    // The error names command 2, the same command the wait was given, so the wait ends at once
    // without reaching the time-out.
    responder->On(ParameterRequestBytes(9), {ErrorReplyBytes(2, 1)});
    bool ok = true;
    Bytes response(4);
    const auto start = clock.NowMs();
    EXPECT_TRUE(Ask(ParameterRequestBytes(9), kParameterReplyPattern, 2, ok, response));
    EXPECT_FALSE(ok);
    EXPECT_LT(TicksBetween(start, clock.NowMs()), 1000u);
    EXPECT_EQ(LogLinesContaining("INFO   : Error received for cmd 2 (sub:1)"), 1u);
}

TEST_F(ProteusTest, ErrorForAnotherCommandIsLoggedAndTheWaitRunsOnToItsTimeOut) {
    // The error names command 4 while the wait is for command 2, so it is only logged, and the
    // wait runs to the 1000 ms time-out and returns false.
    responder->On(ParameterRequestBytes(10), {ErrorReplyBytes(4, -1)});
    bool ok = true;
    Bytes response(4);
    const auto start = clock.NowMs();
    EXPECT_FALSE(Ask(ParameterRequestBytes(10), kParameterReplyPattern, 2, ok, response));
    EXPECT_FALSE(ok);
    EXPECT_GT(TicksBetween(start, clock.NowMs()), 1000u);
    EXPECT_EQ(LogLinesContaining("WARNING: Error received for unexpected cmd 4 (sub:-1)"), 1u);
}

TEST_F(ProteusTest, TimeOutFollowsTheResponseTimeOutOrTheLongWait) {
    struct Case {
        bool longWait;
        std::uint32_t atLeast;
        std::uint32_t below;
    };
    // A short wait uses the port's 1000 ms response time-out and a long wait 10000 ms; each must
    // end within 200 ms after it.
    for (const Case c : {Case{false, 1000, 1200}, Case{true, 10000, 10200}}) {
        bool ok = true;
        Bytes response(4);
        const auto start = clock.NowMs();
        EXPECT_FALSE(
            Ask(ParameterRequestBytes(11), kParameterReplyPattern, 2, ok, response, c.longWait));
        const auto waited = TicksBetween(start, clock.NowMs());
        EXPECT_GT(waited, c.atLeast);
        EXPECT_LT(waited, c.below);
        EXPECT_EQ(proteus->PendingWaits(), 0u);
    }
    // Both cases sent parameter 11, so both warnings show 0x0b as the id's low byte.
    EXPECT_EQ(
        LogLinesContaining("WARNING: Timeout waiting for response to 0xf0 0x18 0x0f 0x10 0x55 "
                           "0x02 0x01 0x0b 0x00 0xf7 "),
        2u);
}

TEST_F(ProteusTest, SuppressedOrTestModeWaitsDoNotWarn) {
    bool ok = true;
    Bytes response(4);
    {
        // Warnings stay quiet only while this guard lives; the next line checks that leaving the
        // scope lifts it.
        Proteus::SuppressWarningMessages quiet(*proteus);
        EXPECT_FALSE(Ask(ParameterRequestBytes(12), kParameterReplyPattern, 2, ok, response));
    }
    EXPECT_FALSE(proteus->Link().WarningsSuppressed());
    // Test mode also silences the time-out warning; TearDown switches it off again.
    GetConfigurations().SetBool(ConfigOption::TestUI, true);
    EXPECT_FALSE(Ask(ParameterRequestBytes(12), kParameterReplyPattern, 2, ok, response));
    EXPECT_EQ(LogLinesContaining("response to 0xf0 0x18 0x0f 0x10 0x55 0x02 0x01 0x0c"), 0u);
}

TEST_F(ProteusTest, LateReplyAfterATimeOutIsNotTakenForAnotherRequest) {
    bool ok = true;
    Bytes response(4);
    // Parameter 13 gets no reply here, so the wait times out.
    EXPECT_FALSE(Ask(ParameterRequestBytes(13), kParameterReplyPattern, 2, ok, response));
    // The name request is answered, but the parameter's late reply comes first.
    responder->On(NameRequestBytes(5), {ParameterReplyBytes(13, 99), NameReplyBytes(5, "Strings")});
    Bytes name(21, 0);
    EXPECT_TRUE(Ask(NameRequestBytes(5), kNameReplyPattern, 12, ok, name));
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(name.begin() + 5, name.begin() + 12), "Strings");
}

TEST_F(ProteusTest, InputErrorEndsEveryWaitWithFailure) {
    // This replaces the scripted responder's receiver, so every request sent is answered with an
    // input error instead.
    pair->SetReceiver([this](const Bytes&) { pair->DeliverError(Bytes{0xF0, 0x01, 0xF7}); });
    bool ok = true;
    Bytes response(4);
    EXPECT_TRUE(Ask(ParameterRequestBytes(14), kParameterReplyPattern, 2, ok, response));
    EXPECT_FALSE(ok);
    EXPECT_EQ(LogLinesContaining("WARNING: Error received on MIDI input port"), 1u);
}

TEST_F(ProteusTest, WaitEndsAtOnceWhenTheWindowGoesAway) {
    bool ok = true;
    Bytes response(4);
    struct Destroyer : ProteusEvents {
        Proteus* proteus = nullptr;
        // OnWaiting runs while the wait loops; destroying the window there must end the wait
        // within 200 ms and leave no pending wait.
        void OnWaiting() override { proteus->Window().Destroy(); }
    } destroyer;
    destroyer.proteus = proteus.get();
    proteus->AddListener(&destroyer);
    const auto start = clock.NowMs();
    EXPECT_FALSE(Ask(ParameterRequestBytes(15), kParameterReplyPattern, 2, ok, response));
    EXPECT_LT(TicksBetween(start, clock.NowMs()), 200u);
    EXPECT_EQ(proteus->PendingWaits(), 0u);
    // The listener is a local, so it is removed before it goes out of scope.
    proteus->RemoveListener(&destroyer);
}

TEST_F(ProteusTest, SysExDelaySleepsAfterEveryWait) {
    // The reply arrives at once, so all the elapsed time comes from the 250 ms second delay slept
    // after the wait; the 500 ms first value is not spent here.
    proteus->SetDelays(500, 250);
    responder->On(ParameterRequestBytes(16), {ParameterReplyBytes(16, 1)});
    bool ok = false;
    Bytes response(4);
    const auto start = clock.NowMs();
    EXPECT_TRUE(Ask(ParameterRequestBytes(16), kParameterReplyPattern, 2, ok, response));
    EXPECT_GE(TicksBetween(start, clock.NowMs()), 250u);
    EXPECT_LT(TicksBetween(start, clock.NowMs()), 400u);
}

// A port whose handler of a short message starts a second request inside the first wait.
class NestingProteus : public ConnectingProteus {
public:
    using ConnectingProteus::ConnectingProteus;
    // A short message arriving during the outer wait starts a second request and waits for it
    // inside that wait.
    void OnShortData(std::uint32_t) override {
        const Bytes request = ParameterRequestBytes(21);
        Send(request.data(), request.size());
        bool ok = false;
        Bytes response(4);
        innerResult = WaitForResponse(2, request, kParameterReplyPattern, ok, response);
        innerValue = response;
        order.push_back("inner");
    }
    bool innerResult = false;
    Bytes innerValue;
    std::vector<std::string> order;
};

TEST_F(ProteusTest, NestedWaitsCompleteInTheRightOrder) {
    // The fixture's object is released first, so only the nesting object is connected to the pair.
    proteus.reset();
    auto nesting = std::make_unique<NestingProteus>(devices, clock);
    ASSERT_TRUE(nesting->OpenPort(TestPortSettings(kDevice)));
    pair->Flush();
    nesting->Window().DispatchPending();
    // The first request is answered by a short message (which starts the inner request) and
    // its own reply; both replies share one pattern: the older wait takes the first.
    responder->On(ParameterRequestBytes(20), {Bytes{0xB0, 0x07, 0x64}, ParameterReplyBytes(20, 1)});
    responder->On(ParameterRequestBytes(21), {ParameterReplyBytes(21, 2)});
    const Bytes request = ParameterRequestBytes(20);
    ASSERT_TRUE(nesting->Send(request.data(), request.size()));
    bool ok = false;
    Bytes response(4);
    EXPECT_TRUE(nesting->WaitForResponse(2, request, kParameterReplyPattern, ok, response));
    nesting->order.push_back("outer");
    EXPECT_TRUE(ok);
    // This is id 20 (low byte 20, high byte 0) with value 1 (low byte 1, high byte 0).
    EXPECT_EQ(response, (Bytes{20, 0, 1, 0}));
    EXPECT_TRUE(nesting->innerResult);
    EXPECT_EQ(nesting->innerValue, (Bytes{21, 0, 2, 0}));
    // The inner wait finishes inside the outer one, so its entry comes first.
    EXPECT_EQ(nesting->order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(nesting->PendingWaits(), 0u);
}

TEST_F(ProteusTest, RequestsNeedAConnectedModuleWithBothDevicesOpen) {
    // With the output unplugged, the object must stop reporting itself usable once the pair is
    // flushed and the window's pending work is dispatched.
    pair->UnplugOutput();
    pair->Flush();
    proteus->Window().DispatchPending();
    EXPECT_FALSE(proteus->IsUsable());
}

}  // namespace
}  // namespace tonarch
