#pragma once

#include <QDialog>
#include <QPointer>

#include "windows/jobprogress/JobProgressPresenter.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tonarch {

// A long job's progress on the screen: its title, the object it is doing now, the bar, the time
// left and Cancel, over the other windows and modal for as long as it lives.
//
// The job runs to its end without returning to Qt's event loop, so the window runs it itself at
// every round of the job's waits (and when a text changes): only then can a click on Cancel be
// seen. Nothing may start another operation meanwhile: the window is application-modal, so the
// other windows take no clicks, and every key goes to it alone (Escape, Return, Enter and Space
// press Cancel; the keyboard's hotkeys play nothing). Closing it presses Cancel too.
class JobProgressWindow : public QDialog {
public:
    JobProgressWindow(JobProgressPresenter& job, QWidget* parent);
    ~JobProgressWindow() override;

    QLabel& TitleLabel() const { return *title_; }
    QLabel& DoingLabel() const { return *doing_; }
    QProgressBar& Bar() const { return *bar_; }
    QLabel& TimeLeftLabel() const { return *timeLeft_; }
    QPushButton& CancelButton() const { return *cancel_; }

    // Whether a job's progress window is shown now: work queued for the event loop that would
    // slow the job (reading the library again) waits until it ended.
    static bool AnyShown();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Show();
    // Runs the event loop's pending work once; never from inside itself.
    void Pump();

    JobProgressPresenter& job_;
    // The window that was active before: it is active again when the job ended, with its focus.
    QPointer<QWidget> before_;
    QLabel* title_ = nullptr;
    QLabel* doing_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool pumping_ = false;
};

}  // namespace tonarch
