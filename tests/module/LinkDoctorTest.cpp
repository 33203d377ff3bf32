// The link doctor's parts on their own: who answers on a port, told from what comes back, and a
// run over the module object that is cancelled part way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "module/doctor/LinkAdvice.h"
#include "module/doctor/LinkDoctor.h"
#include "module/doctor/WhoAnswers.h"
#include "platform/text/Format.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {
namespace {

using DoctorBytes = std::vector<std::uint8_t>;
using Answer = std::function<std::vector<DoctorBytes>(const DoctorBytes& request)>;

// A port whose other end answers each message as the row says.
class ScriptedProbe : public LinkProbe {
public:
    explicit ScriptedProbe(Answer answer) : answer_(std::move(answer)) {}
    // Send hands the whole message to the row's answer and keeps the replies until they are
    // collected. It replaces any replies not yet collected and always reports success, so only the
    // scripted replies decide what the probe is told.
    bool Send(std::span<const std::uint8_t> message) override {
        pending_ = answer_(DoctorBytes(message.begin(), message.end()));
        return true;
    }
    // The wait is ignored, and everything queued by the last Send is handed over at once, leaving
    // the queue empty. A second Collect without a Send in between therefore returns nothing, which
    // is what a silent port looks like.
    std::vector<DoctorBytes> Collect(std::uint32_t) override { return std::exchange(pending_, {}); }

private:
    Answer answer_;
    std::vector<DoctorBytes> pending_;
};

// The id every WhoAnswers row asks for. Rows that answer from another id, or not at all, are
// judged against it.
constexpr std::uint8_t kAskedId = 0x10;

// Builds the bytes of a module's identity reply. Member and revision are fixed, so rows differ
// only in the device id and the manufacturer byte.
DoctorBytes IdentityFrom(std::uint8_t deviceId, std::uint8_t manufacturer = 0x18) {
    IdentityInfo identity;
    identity.deviceId = deviceId;
    identity.manufacturer = manufacturer;
    identity.member = 3;
    identity.revision = "2.26";
    return *BuildIdentityReply(identity);
}

// A module at deviceId: answers a request to its id or to every module.
Answer ModuleAt(std::uint8_t deviceId, std::uint8_t manufacturer = 0x18) {
    // The match is on the whole message, so a request to any other id gets no reply. For example,
    // ModuleAt(3) ignores the request built for kAskedId but answers the one built for 0x7F. That
    // is how the ModuleAtAnotherId row gets answeringId 3.
    return [deviceId, manufacturer](const DoctorBytes& request) {
        const bool toIt =
            request == *BuildIdentityRequest(deviceId) || request == *BuildIdentityRequest(0x7F);
        return toIt ? std::vector<DoctorBytes>{IdentityFrom(deviceId, manufacturer)}
                    : std::vector<DoctorBytes>{};
    };
}

// One situation on the port: the scripted answer, the kind WhoAnswers must report, and the id the
// finding must name. The id is 0 in the rows where no identity reply comes back.
struct WhoRow {
    const char* name;
    Answer answer;
    IdentityFinding::Kind kind;
    int answeringId;
};

// Lets gtest name a failing row by its name rather than trying to print its members, one of which
// is a std::function.
void PrintTo(const WhoRow& row, std::ostream* out) {
    *out << row.name;
}

class WhoAnswersRows : public ::testing::TestWithParam<WhoRow> {};

// Each row gets a fresh probe. askedId must come back as kAskedId whatever answered, including a
// loopback or silence.
TEST_P(WhoAnswersRows, TellsWhatIsOnThePort) {
    ScriptedProbe probe(GetParam().answer);
    const IdentityFinding finding = WhoAnswers(probe, kAskedId, 1000);
    EXPECT_EQ(finding.kind, GetParam().kind);
    EXPECT_EQ(finding.askedId, kAskedId);
    EXPECT_EQ(finding.answeringId, GetParam().answeringId);
}

// Loopback echoes each request back unchanged, so WhoAnswers receives its own identity request
// rather than a reply. AnotherMakersDevice answers at the asked id with a different manufacturer
// byte and must be found as not a module, still at kAskedId. The last argument names each
// generated test after its row.
INSTANTIATE_TEST_SUITE_P(
    Ports, WhoAnswersRows,
    ::testing::Values(
        WhoRow{"TheModule", ModuleAt(kAskedId), IdentityFinding::Kind::kModule, kAskedId},
        WhoRow{"Loopback",
               [](const DoctorBytes& request) { return std::vector<DoctorBytes>{request}; },
               IdentityFinding::Kind::kLoopback, 0},
        WhoRow{"ModuleAtAnotherId", ModuleAt(3), IdentityFinding::Kind::kWrongDeviceId, 3},
        WhoRow{"AnotherMakersDevice", ModuleAt(kAskedId, 0x41), IdentityFinding::Kind::kNotAModule,
               kAskedId},
        WhoRow{"Silence", [](const DoctorBytes&) { return std::vector<DoctorBytes>{}; },
               IdentityFinding::Kind::kNothing, 0}),
    [](const ::testing::TestParamInfo<WhoRow>& row) { return std::string(row.param.name); });

// Cancels once the step named has started.
class CancelAt : public DoctorProgress {
public:
    explicit CancelAt(DoctorStep step) : step_(step) {}
    // Records every step that starts and latches the cancel once the named step begins.
    // CancelRequested then stays true for the rest of the run, including every check made inside
    // that step.
    void OnStep(DoctorStep step) override {
        started.push_back(step);
        cancel_ = cancel_ || step == step_;
    }
    bool CancelRequested() override { return cancel_; }
    std::vector<DoctorStep> started;

private:
    DoctorStep step_;
    bool cancel_ = false;
};

using LinkDoctorTest = EmulatorProteusTest;

TEST_F(LinkDoctorTest, ACancelledRunEndsWithTheStepInProgressAndIsNotCalledFit) {
    AddModule(emulator::TinyArpProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    // Counted after Connect, so the traffic of the initialisation is not charged to the doctor
    // run.
    const std::uint64_t sentBefore = port->Traffic().Received().size();
    CancelAt progress(DoctorStep::kBursts);
    LinkFindings findings;
    // The findings start as if the port had already been found to hold the module, as WhoAnswers
    // would report.
    findings.identity.kind = IdentityFinding::Kind::kModule;
    LinkDoctor(*proteus, proteus->Dumps(), proteus->Commands(), progress, DoctorPlan::Quick())
        .Run(findings);
    EXPECT_TRUE(findings.cancelled);
    EXPECT_EQ(progress.started,
              (std::vector<DoctorStep>{DoctorStep::kRoundTrip, DoctorStep::kBursts}));
    // Under the Quick plan the round trip completes all 100 of its reads before kBursts starts and
    // the cancel latches. The later dumps step never gets to measure anything.
    EXPECT_EQ(findings.roundTrip.reads, 100);
    EXPECT_FALSE(findings.dumpsFromModule.measured);
    // The 100 round-trip requests plus fewer than ten others may reach the module. Anything more
    // means the bursts step kept sending after the cancel.
    EXPECT_LT(port->Traffic().Received().size() - sentBefore, 110u)
        << "requests went out after the cancel";
    // Even with a complete round trip in the findings, the cancel decides the verdict and its
    // reason.
    const LinkVerdict verdict = JudgeLink(findings, {2, 4, 0, 1000, 0});
    EXPECT_FALSE(verdict.fit);
    EXPECT_EQ(verdict.reason, "the test was cancelled before it ended");
}

// Records the steps and never cancels.
class StepsStarted : public DoctorProgress {
public:
    // The same step recording as CancelAt, with no cancel, so a run stops only for reasons found
    // on the link.
    void OnStep(DoctorStep step) override { started.push_back(step); }
    bool CancelRequested() override { return false; }
    std::vector<DoctorStep> started;
};

TEST_F(LinkDoctorTest, APortLostPartWayLeavesTheRestUnrunAndIsNotCalledFit) {
    AddModule(emulator::TinyArpProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    // The module goes away during the round trip.
    port->WithFaults([](emulator::FaultPlan& faults) { faults.DisconnectAfter(50); });
    StepsStarted progress;
    LinkFindings findings;
    findings.identity.kind = IdentityFinding::Kind::kModule;
    LinkDoctor(*proteus, proteus->Dumps(), proteus->Commands(), progress, DoctorPlan::Quick())
        .Run(findings);
    EXPECT_TRUE(findings.connectionLost);
    // Only the round trip started: once the connection is lost, no later step of the Quick plan
    // begins.
    EXPECT_EQ(progress.started, std::vector<DoctorStep>{DoctorStep::kRoundTrip});
    const LinkVerdict verdict = JudgeLink(findings, {2, 4, 0, 1000, 0});
    EXPECT_FALSE(verdict.fit);
    EXPECT_EQ(verdict.reason, "the connection to the module was lost during the test");
}

// The module falls silent as one step starts: the step ends once a few requests in a row went
// unanswered, in a bounded time however many requests its plan holds, says so, and no other
// step runs. The full plan: several hundred requests, each waiting out every retry.
struct SilentRow {
    const char* name;
    DoctorStep step;
    int answeredFirst;  // module messages that still come before the silence
    // The most the step may take on the fixture clock. The dumps-from-module row allows twice the
    // others' bound.
    std::uint32_t mostMs;
};

void PrintTo(const SilentRow& row, std::ostream* out) {
    *out << row.name;
}

class ModuleFallsSilent : public EmulatorProteusTest,
                          public ::testing::WithParamInterface<SilentRow> {};

// Each row silences the module as one step starts and runs that step alone. It checks that the
// step ends within the row's bound, that the silence is recorded against that step, and that the
// Sysex Delay is unchanged.
TEST_P(ModuleFallsSilent, TheStepEndsAfterAFewUnansweredRequests) {
    const SilentRow& row = GetParam();
    AddModule(emulator::TinyArpProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    // Read straight from the virtual module before anything runs. The edit speed step changes this
    // value, so the end of the test compares against it.
    const std::size_t originalDelay = static_cast<std::size_t>(*port->WithModule(
        0, [](emulator::VirtualModule& m) { return m.Model().Read(MASTER_MIDI_SYSEX_DELAY); }));
    // After the first answeredFirst module messages, every reply is dropped, and the count is far
    // more than any step sends. The RoundTrip row thus sees 10 answers before the silence, while
    // the other rows are silent from their first request.
    port->WithFaults([&row](emulator::FaultPlan& faults) {
        faults.AddReplyFault({.fault = emulator::ReplyFault::kDrop,
                              .prefix = {},
                              .skip = row.answeredFirst,
                              .count = 1'000'000});
    });
    StepsStarted progress;
    LinkFindings findings;
    findings.identity.kind = IdentityFinding::Kind::kModule;
    const std::uint32_t start = clock.NowMs();
    // No plan is passed, so the step runs with the doctor's default plan. RunStep returns false
    // because the step stopped early.
    EXPECT_FALSE(LinkDoctor(*proteus, proteus->Dumps(), proteus->Commands(), progress)
                     .RunStep(row.step, findings));
    const std::uint32_t tookMs = clock.NowMs() - start;
    EXPECT_LT(tookMs, row.mostMs);
    ASSERT_TRUE(findings.stoppedAnswering.has_value());
    EXPECT_EQ(*findings.stoppedAnswering, row.step);
    EXPECT_FALSE(findings.cancelled);
    EXPECT_FALSE(findings.connectionLost);
    const LinkVerdict verdict = JudgeLink(findings, {2, 4, 0, 1000, 0});
    EXPECT_FALSE(verdict.fit);
    // The reason gives the count of unanswered requests that ended the step and quotes the step's
    // name as DoctorStepName gives it.
    EXPECT_EQ(verdict.reason,
              Format("the link stopped answering (3 requests in a row went unanswered during "
                     "\"%s\")",
                     std::string(DoctorStepName(row.step))));
    EXPECT_TRUE(verdict.suggestions.empty());
    // The edit speed step stops before it has read the delay, so there is nothing it failed to put
    // back.
    if (row.step == DoctorStep::kEditSpeed) {
        // Nothing was edited: the value was never read.
        EXPECT_FALSE(findings.editSpeed.notPutBack);
    }
    // Whichever step fell silent, the module's Sysex Delay ends as it began.
    EXPECT_EQ(
        static_cast<std::size_t>(*port->WithModule(
            0, [](emulator::VirtualModule& m) { return m.Model().Read(MASTER_MIDI_SYSEX_DELAY); })),
        originalDelay);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ModuleFallsSilent,
    ::testing::Values(SilentRow{"RoundTrip", DoctorStep::kRoundTrip, 10, 60'000},
                      SilentRow{"Bursts", DoctorStep::kBursts, 0, 60'000},
                      SilentRow{"DumpsFromModule", DoctorStep::kDumpsFromModule, 0, 120'000},
                      SilentRow{"DumpsToModule", DoctorStep::kDumpsToModule, 0, 60'000},
                      SilentRow{"EditSpeed", DoctorStep::kEditSpeed, 0, 60'000}),
    [](const ::testing::TestParamInfo<SilentRow>& row) { return std::string(row.param.name); });

// Asks for a cancel after so many questions, as a click seen between two requests of a step.
class CancelAfterQuestions : public DoctorProgress {
public:
    // left_ is counted down on each question. With 5, the first five checks return false and the
    // sixth returns true. A step that asks before each request therefore sends exactly five.
    explicit CancelAfterQuestions(int questions) : left_(questions) {}
    void OnStep(DoctorStep) override {}
    bool CancelRequested() override { return --left_ < 0; }

private:
    int left_;
};

TEST_F(LinkDoctorTest, ACancelBetweenTwoRequestsEndsTheStepThere) {
    AddModule(emulator::TinyArpProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    // Only parameter requests are counted, so other traffic cannot change the comparison with the
    // five reads.
    const std::size_t sentBefore = Sent(ProteusCommand::kParameterRequestMessage);
    CancelAfterQuestions progress(5);
    LinkFindings findings;
    findings.identity.kind = IdentityFinding::Kind::kModule;
    EXPECT_FALSE(LinkDoctor(*proteus, proteus->Dumps(), proteus->Commands(), progress)
                     .RunStep(DoctorStep::kRoundTrip, findings));
    EXPECT_TRUE(findings.cancelled);
    // The cancel is seen between the fifth and sixth request: five reads are recorded and exactly
    // five requests were sent.
    EXPECT_EQ(findings.roundTrip.reads, 5);
    EXPECT_EQ(Sent(ProteusCommand::kParameterRequestMessage) - sentBefore, 5u);
}

// The edit speed changes the module's Sysex Delay and puts it back at the end, read back: a
// put-back lost on the way is sent again, and one the module never takes is said plainly.
TEST_F(LinkDoctorTest, TheEditSpeedPutsTheSysexDelayBackAndReadsItBack) {
    AddModule(emulator::TinyArpProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    // Reads the value straight from the virtual module, not through the doctor, so a put-back that
    // never arrived shows up here.
    const auto moduleDelay = [this] {
        return *port->WithModule(
            0, [](emulator::VirtualModule& m) { return m.Model().Read(MASTER_MIDI_SYSEX_DELAY); });
    };
    const int original = moduleDelay();
    // The edit that sets the delay to its original value. Without its last byte it is used as a
    // prefix that matches any such edit, whatever it ends with.
    SysExBytes putBack = *BuildParameterEdit(kDevice, MASTER_MIDI_SYSEX_DELAY, original);
    putBack.pop_back();
    // Counts the received messages that begin with that prefix and are long enough to hold it.
    const auto edits = [&] {
        std::size_t count = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            count += bytes.size() >= putBack.size() &&
                     std::equal(putBack.begin(), putBack.end(), bytes.begin());
        }
        return count;
    };
    StepsStarted progress;
    // A run without faults: how many edits send the value as it was, the put-back the last.
    port->Traffic().Clear();
    LinkFindings clean;
    LinkDoctor(*proteus, proteus->Dumps(), proteus->Commands(), progress, DoctorPlan::Quick())
        .RunStep(DoctorStep::kEditSpeed, clean);
    ASSERT_TRUE(clean.editSpeed.measured);
    EXPECT_FALSE(clean.editSpeed.notPutBack);
    const std::size_t fromOriginal = edits();
    // At least one edit with the original value must come before the put-back, or the skip below
    // would not single the put-back out.
    ASSERT_GE(fromOriginal, 2u);

    // Two cases: with 1, the first put-back is lost and its resend arrives; with 3, the put-back
    // and its resends are all lost and the module keeps the changed delay.
    for (const int lost : {1, 3}) {
        SCOPED_TRACE(lost);
        port->WithFaults([&](emulator::FaultPlan& faults) {
            faults.Clear();
            // Skipping fromOriginal - 1 lets the earlier edits with the original value through, so
            // the loss starts at the put-back. For example, with fromOriginal at 2 the first such
            // edit passes and the second is dropped.
            faults.AddIncomingFault(
                {.prefix = putBack, .skip = static_cast<int>(fromOriginal) - 1, .count = lost});
        });
        port->Traffic().Clear();
        LinkFindings findings;
        findings.identity.kind = IdentityFinding::Kind::kModule;
        LinkDoctor(*proteus, proteus->Dumps(), proteus->Commands(), progress, DoctorPlan::Quick())
            .RunStep(DoctorStep::kEditSpeed, findings);
        ASSERT_TRUE(findings.editSpeed.measured);
        EXPECT_EQ(findings.editSpeed.originalValue, original);
        const LinkVerdict verdict = JudgeLink(findings, {2, 4, 0, 1000, 0});
        if (lost == 1) {
            EXPECT_FALSE(findings.editSpeed.notPutBack);
            // The single lost put-back is sent once more: one more matching edit than in the clean
            // run, and the module holds the original value again.
            EXPECT_EQ(edits(), fromOriginal + 1);
            EXPECT_EQ(moduleDelay(), original);
            EXPECT_TRUE(verdict.fit) << verdict.reason;
        } else {
            EXPECT_TRUE(findings.editSpeed.notPutBack);
            EXPECT_NE(moduleDelay(), original);
            EXPECT_FALSE(verdict.fit);
            EXPECT_EQ(verdict.reason,
                      "the module's Sysex Delay could not be put back after the test");
            // The advice must name the original value in ms so that it can be set back by hand.
            EXPECT_NE(std::find(verdict.advice.begin(), verdict.advice.end(),
                                Format("The test changed the module's Sysex Delay and could not "
                                       "put it back: set it to %d ms again in Master Settings.",
                                       original)),
                      verdict.advice.end());
        }
    }
}

}  // namespace
}  // namespace tonarch
