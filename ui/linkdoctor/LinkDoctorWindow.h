#pragma once

#include <QDialog>
#include <array>

#include "windows/linkdoctor/LinkDoctorPresenter.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tonarch {

// "Test MIDI Link" on the screen: the six steps with their state and what each measured, the
// verdict, the advice and the options suggested, and Start, Cancel, Apply and Close. A run goes
// a step at a time from the event loop, and the events that came in meanwhile are handled
// between two requests of a step, so that Cancel acts while a step runs; while a request waits
// for the module the windows are redrawn as in any wait.
class LinkDoctorWindow : public QDialog {
public:
    LinkDoctorWindow(LinkDoctorPresenter& dialog, QWidget* parent);

    QPushButton& StartButton() const { return *start_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QPushButton& ApplyButton() const { return *apply_; }
    QLabel& SummaryLabel() const { return *summary_; }
    QLabel& StepResultLabel(int step) const { return *results_[static_cast<std::size_t>(step)]; }

    // Closing while a run goes cancels it instead; the window closes once it ended.
    void reject() override;

private:
    void Show();
    void RunSteps();

    LinkDoctorPresenter& dialog_;
    QCheckBox* quick_ = nullptr;
    std::array<QLabel*, kDoctorSteps> states_{};
    std::array<QLabel*, kDoctorSteps> results_{};
    QLabel* summary_ = nullptr;
    QLabel* advice_ = nullptr;
    QLabel* suggestions_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* close_ = nullptr;
    bool closeWhenEnded_ = false;
};

}  // namespace tonarch
