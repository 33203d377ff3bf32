// "Test MIDI Link" offscreen against the virtual module: Start runs the steps from the event
// loop, a step at a time, so that Cancel and closing the window are seen between steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "module/EmulatorProteusFixture.h"
#include "protocol/ProteusProtocol.h"
#include "services/GlobalConfigurations.h"
#include "ui/linkdoctor/LinkDoctorWindow.h"

namespace tonarch {
namespace {

using StepState = LinkDoctorPresenter::StepState;

// Each test gets a connected virtual module with the arpeggiator profile, a presenter in quick
// mode and a window over it that is already shown, so clicks and visibility checks work offscreen.
class LinkDoctorWindowTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::TinyArpProfile());
        Connect();
        // An ASSERT in SetUp ends SetUp at once, so the presenter is never built over a module
        // that failed to initialise.
        ASSERT_TRUE(proteus->IsInitialised());
        doctor = std::make_unique<LinkDoctorPresenter>(*proteus, GetConfigurations());
        // Quick mode keeps each step short; the second test relies on the quick round trip asking
        // for about a hundred parameters.
        doctor->SetQuick(true);
        // With no parent the window is top level, and the fixture's unique_ptr alone destroys it.
        window = std::make_unique<LinkDoctorWindow>(*doctor, nullptr);
        window->show();
    }
    void TearDown() override {
        // The window holds a reference to the presenter, so it has to go first.
        window.reset();
        doctor.reset();
        EmulatorProteusTest::TearDown();
    }

    // One turn of the event loop: the step waiting for it runs.
    void Turn() { QApplication::processEvents(); }
    // Counts only steps in kDone; steps still waiting or never run add nothing.
    int StepsDone() const {
        int done = 0;
        for (int step = 0; step < kDoctorSteps; ++step) {
            // The comparison is a bool, which adds 0 or 1.
            done += doctor->State(step) == StepState::kDone;
        }
        return done;
    }

    std::unique_ptr<LinkDoctorPresenter> doctor;
    std::unique_ptr<LinkDoctorWindow> window;
};

TEST_F(LinkDoctorWindowTest, StartRunsTheStepsFromTheEventLoopAndCancelStopsBetweenThem) {
    // Before any run there is nothing to cancel.
    EXPECT_FALSE(window->CancelButton().isEnabled());
    QTest::mouseClick(&window->StartButton(), Qt::LeftButton);
    EXPECT_TRUE(doctor->Running());
    EXPECT_EQ(StepsDone(), 0) << "the steps wait for the event loop";
    EXPECT_FALSE(window->StartButton().isEnabled());
    ASSERT_TRUE(window->CancelButton().isEnabled());
    // One turn runs at least one step but not every step, so the Cancel click below lands in the
    // middle of a run.
    Turn();
    const int doneBeforeCancel = StepsDone();
    ASSERT_GE(doneBeforeCancel, 1);
    ASSERT_LT(doneBeforeCancel, kDoctorSteps);
    EXPECT_FALSE(window->StepResultLabel(0).text().isEmpty());
    QTest::mouseClick(&window->CancelButton(), Qt::LeftButton);
    // The loop stops after ten turns, so a run that ignores Cancel fails the test instead of
    // hanging.
    for (int round = 0; round < 10 && doctor->Running(); ++round) {
        Turn();
    }
    EXPECT_FALSE(doctor->Running());
    // The last step stays kNotRun because the run stopped before reaching it.
    EXPECT_EQ(doctor->State(kDoctorSteps - 1), StepState::kNotRun);
    EXPECT_EQ(window->SummaryLabel().text().toStdString(),
              "The link is not fit for backups: the test was cancelled before it ended.");
    EXPECT_TRUE(window->StartButton().isEnabled());
    EXPECT_EQ(window->StartButton().text().toStdString(), "Run Again");
}

TEST_F(LinkDoctorWindowTest, CancelClickedWhileAStepRunsIsSeenBetweenItsRequests) {
    QTest::mouseClick(&window->StartButton(), Qt::LeftButton);
    Turn();
    ASSERT_EQ(doctor->State(0), StepState::kDone);
    ASSERT_EQ(doctor->State(1), StepState::kWaiting);
    // This is the baseline for counting the parameter reads made after the click.
    const std::size_t readsBefore = Sent(ProteusCommand::kParameterRequestMessage);
    // The click comes in while the round trip runs, behind the turn that starts it.
    QMetaObject::invokeMethod(
        &window->CancelButton(),
        [this] { QTest::mouseClick(&window->CancelButton(), Qt::LeftButton); },
        Qt::QueuedConnection);
    // The queued click is delivered inside the turn that runs step 1's round trip, so the step
    // must check for Cancel between its requests.
    for (int round = 0; round < 10 && doctor->Running(); ++round) {
        Turn();
    }
    EXPECT_FALSE(doctor->Running());
    // Step 1 still ends as kDone and step 2 never starts.
    EXPECT_EQ(doctor->State(1), StepState::kDone);
    EXPECT_EQ(doctor->State(2), StepState::kNotRun);
    // The quick round trip alone asks a hundred.
    EXPECT_LT(Sent(ProteusCommand::kParameterRequestMessage) - readsBefore, 5u)
        << "the round trip went on after the click";
    EXPECT_EQ(window->SummaryLabel().text().toStdString(),
              "The link is not fit for backups: the test was cancelled before it ended.");
}

TEST_F(LinkDoctorWindowTest, ClosingWhileARunGoesCancelsItAndClosesWhenItEnded) {
    QTest::mouseClick(&window->StartButton(), Qt::LeftButton);
    // reject() only asks the window to close: it stays visible until the run that was due has
    // stopped.
    window->reject();
    EXPECT_TRUE(window->isVisible()) << "closed while a step was due";
    for (int round = 0; round < 10 && window->isVisible(); ++round) {
        Turn();
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(doctor->Running());
    EXPECT_LT(StepsDone(), kDoctorSteps);
}

TEST_F(LinkDoctorWindowTest, AWholeRunShowsEveryStepsResultAndTheVerdict) {
    QTest::mouseClick(&window->StartButton(), Qt::LeftButton);
    // Twenty turns leave room for every step, and the loop ends early once the run stops.
    for (int round = 0; round < 20 && doctor->Running(); ++round) {
        Turn();
    }
    ASSERT_FALSE(doctor->Running());
    for (int step = 0; step < kDoctorSteps; ++step) {
        EXPECT_FALSE(window->StepResultLabel(step).text().isEmpty()) << step;
    }
    EXPECT_EQ(window->SummaryLabel().text().toStdString(), "The link is fit for backups.");
    // Apply stays disabled after a run that passed.
    EXPECT_FALSE(window->ApplyButton().isEnabled());
}

}  // namespace
}  // namespace tonarch
