// The link doctor's parts on their own: who answers on a port, told from what comes back, and a
// run over the module object that is cancelled part way.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EmulatorProteusFixture.h"
#include "module/doctor/LinkAdvice.h"
#include "module/doctor/LinkDoctor.h"
#include "module/doctor/WhoAnswers.h"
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
    bool Send(std::span<const std::uint8_t> message) override {
        pending_ = answer_(DoctorBytes(message.begin(), message.end()));
        return true;
    }
    std::vector<DoctorBytes> Collect(std::uint32_t) override { return std::exchange(pending_, {}); }

private:
    Answer answer_;
    std::vector<DoctorBytes> pending_;
};

constexpr std::uint8_t kAskedId = 0x10;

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
    return [deviceId, manufacturer](const DoctorBytes& request) {
        const bool toIt =
            request == *BuildIdentityRequest(deviceId) || request == *BuildIdentityRequest(0x7F);
        return toIt ? std::vector<DoctorBytes>{IdentityFrom(deviceId, manufacturer)}
                    : std::vector<DoctorBytes>{};
    };
}

struct WhoRow {
    const char* name;
    Answer answer;
    IdentityFinding::Kind kind;
    int answeringId;
};

void PrintTo(const WhoRow& row, std::ostream* out) {
    *out << row.name;
}

class WhoAnswersRows : public ::testing::TestWithParam<WhoRow> {};

TEST_P(WhoAnswersRows, TellsWhatIsOnThePort) {
    ScriptedProbe probe(GetParam().answer);
    const IdentityFinding finding = WhoAnswers(probe, kAskedId, 1000);
    EXPECT_EQ(finding.kind, GetParam().kind);
    EXPECT_EQ(finding.askedId, kAskedId);
    EXPECT_EQ(finding.answeringId, GetParam().answeringId);
}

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
    const std::uint64_t sentBefore = port->Traffic().Received().size();
    CancelAt progress(DoctorStep::kBursts);
    LinkFindings findings;
    findings.identity.kind = IdentityFinding::Kind::kModule;
    LinkDoctor(*proteus, progress, DoctorPlan::Quick()).Run(findings);
    EXPECT_TRUE(findings.cancelled);
    EXPECT_EQ(progress.started,
              (std::vector<DoctorStep>{DoctorStep::kRoundTrip, DoctorStep::kBursts}));
    EXPECT_EQ(findings.roundTrip.reads, 100);
    EXPECT_FALSE(findings.dumpsFromModule.measured);
    EXPECT_LT(port->Traffic().Received().size() - sentBefore, 110u)
        << "requests went out after the cancel";
    const LinkVerdict verdict = JudgeLink(findings, {2, 4, 0, 1000, 0});
    EXPECT_FALSE(verdict.fit);
    EXPECT_EQ(verdict.reason, "the test was cancelled before it ended");
}

// Records the steps and never cancels.
class StepsStarted : public DoctorProgress {
public:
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
    LinkDoctor(*proteus, progress, DoctorPlan::Quick()).Run(findings);
    EXPECT_TRUE(findings.connectionLost);
    EXPECT_EQ(progress.started, std::vector<DoctorStep>{DoctorStep::kRoundTrip});
    const LinkVerdict verdict = JudgeLink(findings, {2, 4, 0, 1000, 0});
    EXPECT_FALSE(verdict.fit);
    EXPECT_EQ(verdict.reason, "the connection to the module was lost during the test");
}

}  // namespace
}  // namespace tonarch
