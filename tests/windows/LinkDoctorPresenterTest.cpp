// "Test MIDI Link" without its window, against the virtual module: the steps run one at a time,
// what each measured, Cancel, and Apply, after which a dragged control's last value reaches a
// module that drops edits sent too fast.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/FaultPlan.h"
#include "emulator/VirtualModule.h"
#include "module/EmulatorProteusFixture.h"
#include "services/GlobalConfigurations.h"
#include "windows/linkdoctor/LinkDoctorPresenter.h"

namespace tonarch {
namespace {

using StepState = LinkDoctorPresenter::StepState;

class LinkDoctorPresenterTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::TinyArpProfile());
    }
    void TearDown() override {
        for (const ConfigOption option :
             {ConfigOption::EditGap, ConfigOption::RequestRetries, ConfigOption::ReadWindowDepth,
              ConfigOption::LongTimeout, ConfigOption::SysExDelay}) {
            GetConfigurations().SetText(option, "");
        }
        EmulatorProteusTest::TearDown();
    }

    // Connected with live edits paced, as the editor connects.
    void ConnectPaced() {
        proteus = std::make_unique<ConnectingProteus>(devices, clock);
        Proteus::PortSettings paced = TestPortSettings(kDevice);
        paced.paceEdits = true;
        ASSERT_TRUE(proteus->OpenPort(paced));
        Settle();
        ASSERT_TRUE(proteus->IsInitialised());
    }

    void DropFastEdits() {
        port->WithModule(0, [](emulator::VirtualModule& module) {
            module.Behaviours().dropFastEdits = true;
            return true;
        });
    }

    // As the window does: Start, then a step at a time until the run ends; how many steps ran.
    int RunToTheEnd(LinkDoctorPresenter& dialog) {
        dialog.Start();
        int steps = 0;
        while (dialog.Running() && steps < 10) {
            dialog.RunNextStep();
            ++steps;
        }
        return steps;
    }

    std::vector<StepState> States(const LinkDoctorPresenter& dialog) {
        std::vector<StepState> states;
        for (int step = 0; step < kDoctorSteps; ++step) {
            states.push_back(dialog.State(step));
        }
        return states;
    }

    // Time passes a millisecond at a time, each wake-up handled as the user-interface thread
    // would handle it.
    void Pass(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            clock.Advance(1);
            proteus->Window().DispatchPending();
        }
        pair->Flush();
    }

    // What a dragged slider does on one mouse move.
    void Move(std::int32_t number, int value) {
        Parameter record = proteus->FindParameter(number);
        record.previousValue = record.value;
        record.value = value;
        ASSERT_TRUE(proteus->ParameterEdit(record));
    }

    std::optional<int> ModuleValue(std::int32_t number) {
        return port->WithModule(
            0, [number](emulator::VirtualModule& module) { return module.Model().Read(number); });
    }

    std::vector<std::string> asked;
    bool answer = true;
    LinkDoctorHooks hooks{.changed = {},
                          .confirm =
                              [this](const std::string& question) {
                                  asked.push_back(question);
                                  return answer;
                              },
                          .betweenRequests = {}};
};

TEST_F(LinkDoctorPresenterTest, ACleanLinkRunsEveryStepAndSaysWhatEachMeasured) {
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    dialog.SetHooks(hooks);
    dialog.SetQuick(true);
    EXPECT_STREQ(dialog.StartText(), "Start");
    ASSERT_TRUE(dialog.CanStart());
    EXPECT_EQ(RunToTheEnd(dialog), kDoctorSteps);
    EXPECT_EQ(States(dialog), std::vector<StepState>(kDoctorSteps, StepState::kDone));
    EXPECT_EQ(dialog.StepResult(0).rfind("The module (member", 0), 0u) << dialog.StepResult(0);
    EXPECT_NE(dialog.StepResult(1).find("0 of 100 requests lost"), std::string::npos)
        << dialog.StepResult(1);
    EXPECT_NE(dialog.StepResult(3).find("2 of 2 came whole"), std::string::npos);
    EXPECT_NE(dialog.StepResult(5).find("every edit 0 ms apart"), std::string::npos);
    EXPECT_EQ(dialog.Summary(), "The link is fit for backups.");
    EXPECT_TRUE(dialog.SuggestionLines().empty());
    EXPECT_FALSE(dialog.CanApply());
    EXPECT_STREQ(dialog.StartText(), "Run Again");
}

TEST_F(LinkDoctorPresenterTest, CancelEndsTheRunAfterTheStepInProgressAndLeavesTheRestUnrun) {
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    dialog.SetQuick(true);
    std::vector<StepState> whenCancelled;
    hooks.changed = [&] {
        // The user presses Cancel while the bursts are measured.
        if (dialog.State(2) == StepState::kRunning && dialog.CanCancel()) {
            dialog.Cancel();
            whenCancelled = States(dialog);
        }
    };
    dialog.SetHooks(hooks);
    EXPECT_EQ(RunToTheEnd(dialog), 3);
    EXPECT_EQ(whenCancelled[2], StepState::kRunning);
    EXPECT_EQ(States(dialog),
              (std::vector<StepState>{StepState::kDone, StepState::kDone, StepState::kDone,
                                      StepState::kNotRun, StepState::kNotRun, StepState::kNotRun}));
    EXPECT_EQ(dialog.Summary(),
              "The link is not fit for backups: the test was cancelled before it ended.");
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(dialog.CanStart());
}

TEST_F(LinkDoctorPresenterTest, CancelClickedWhileAStepRunsEndsItBetweenTwoRequests) {
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    dialog.SetQuick(true);
    int turns = 0;
    hooks.betweenRequests = [&] {
        // The window's events are handled: the user clicks Cancel during the round trip.
        if (dialog.State(1) == StepState::kRunning && ++turns == 5) {
            dialog.Cancel();
        }
    };
    dialog.SetHooks(hooks);
    EXPECT_EQ(RunToTheEnd(dialog), 2);
    EXPECT_EQ(States(dialog),
              (std::vector<StepState>{StepState::kDone, StepState::kDone, StepState::kNotRun,
                                      StepState::kNotRun, StepState::kNotRun, StepState::kNotRun}));
    EXPECT_EQ(dialog.StepResult(1).rfind("4 reads, ", 0), 0u) << dialog.StepResult(1);
    EXPECT_EQ(turns, 5) << "events were handled after the cancel";
    EXPECT_EQ(dialog.Summary(),
              "The link is not fit for backups: the test was cancelled before it ended.");
}

// A module that stops answering part way through the round trip: the step ends after a few
// unanswered requests instead of waiting out every read's time-outs, and says why.
TEST_F(LinkDoctorPresenterTest, AModuleThatStopsAnsweringEndsTheRunWithinAFewRequests) {
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    dialog.SetHooks(hooks);
    dialog.Start();
    ASSERT_TRUE(dialog.RunNextStep());
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.AddReplyFault(
            {.fault = emulator::ReplyFault::kDrop, .prefix = {}, .skip = 20, .count = 1'000'000});
    });
    const std::uint32_t start = clock.NowMs();
    EXPECT_FALSE(dialog.RunNextStep());
    EXPECT_LT(clock.NowMs() - start, 60'000u);
    EXPECT_EQ(States(dialog)[1], StepState::kDone);
    EXPECT_EQ(States(dialog)[2], StepState::kNotRun);
    EXPECT_NE(dialog.StepResult(1).find("Ended after 3 requests in a row went unanswered."),
              std::string::npos)
        << dialog.StepResult(1);
    EXPECT_EQ(dialog.Summary(),
              "The link is not fit for backups: the link stopped answering (3 requests in a row "
              "went unanswered during \"Round trip\").");
    EXPECT_TRUE(dialog.SuggestionLines().empty());
}

TEST_F(LinkDoctorPresenterTest, CancelBetweenTwoStepsStartsNoOther) {
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    dialog.SetHooks(hooks);
    dialog.Start();
    ASSERT_TRUE(dialog.RunNextStep());
    const std::size_t sent = port->Traffic().Received().size();
    dialog.Cancel();
    EXPECT_FALSE(dialog.CanCancel());
    EXPECT_EQ(dialog.Summary(), "Cancelling...");
    EXPECT_FALSE(dialog.RunNextStep());
    EXPECT_EQ(port->Traffic().Received().size(), sent) << "a step ran after the cancel";
    EXPECT_EQ(States(dialog)[1], StepState::kNotRun);
    EXPECT_EQ(dialog.Summary(),
              "The link is not fit for backups: the test was cancelled before it ended.");
}

TEST_F(LinkDoctorPresenterTest, WithoutAConnectedModuleNothingStarts) {
    proteus = std::make_unique<ConnectingProteus>(devices, clock);
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    EXPECT_FALSE(dialog.CanStart());
    dialog.Start();
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.Summary(),
              "No module is connected: choose its ports in Configure MIDI first.");
}

TEST_F(LinkDoctorPresenterTest, NoToApplyLeavesTheOptionsAsTheyWere) {
    DropFastEdits();
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    answer = false;
    dialog.SetHooks(hooks);
    dialog.SetQuick(true);
    RunToTheEnd(dialog);
    ASSERT_TRUE(dialog.CanApply());
    EXPECT_FALSE(dialog.Apply());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::EditGap), 0u);
    EXPECT_EQ(proteus->Pacing().MinimumGapMs(), 0u);
    EXPECT_TRUE(dialog.CanApply());
    // Refused, so still only suggested.
    EXPECT_EQ(dialog.SuggestionsText().rfind("Options suggested (Apply sets them):\n", 0), 0u);
}

// The module drops edits less than 20 ms apart; the test finds it, Apply sets EditGap in the
// configuration and in the connected module at once, and a fast drag then ends on the module
// with the value it ended on, without connecting again.
TEST_F(LinkDoctorPresenterTest,
       AfterApplyADraggedSlidersLastValueReachesAModuleThatDropsFastEdits) {
    DropFastEdits();
    port->SetTiming({true, 0});
    ConnectPaced();
    LinkDoctorPresenter dialog(*proteus, GetConfigurations());
    dialog.SetHooks(hooks);
    dialog.SetQuick(true);
    RunToTheEnd(dialog);
    EXPECT_NE(dialog.StepResult(5).find("every edit 20 ms apart"), std::string::npos)
        << dialog.StepResult(5);
    const std::vector<std::string> lines = dialog.SuggestionLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("EditGap from 0 to 30: ", 0), 0u) << lines[0];
    EXPECT_EQ(dialog.SuggestionsText(), "Options suggested (Apply sets them):\n" + lines[0]);

    ASSERT_TRUE(dialog.Apply());
    // The same lines, now said to be set.
    EXPECT_EQ(dialog.SuggestionsText(), "Options set:\n" + lines[0]);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("EditGap from 0 to 30"), std::string::npos) << asked[0];
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::EditGap), 30u);
    EXPECT_EQ(proteus->Pacing().MinimumGapMs(), 30u);
    EXPECT_FALSE(dialog.CanApply());
    EXPECT_EQ(dialog.Summary(), "The options are set; the program uses them from now on.");

    Pass(100);
    // A drag over the whole range and back to 64, a move every millisecond.
    for (int value = 0; value <= 127; ++value) {
        Move(LAYER_FILT_FREQ, value);
        Pass(1);
    }
    for (int value = 127; value >= 64; --value) {
        Move(LAYER_FILT_FREQ, value);
        Pass(1);
    }
    Pass(100);
    EXPECT_EQ(ModuleValue(LAYER_FILT_FREQ), 64);

    // A second run finds nothing more to set.
    RunToTheEnd(dialog);
    EXPECT_TRUE(dialog.SuggestionLines().empty());
    EXPECT_EQ(dialog.SuggestionsText(), "");
    EXPECT_EQ(dialog.Summary(), "The link is fit for backups.");
}

}  // namespace
}  // namespace tonarch
