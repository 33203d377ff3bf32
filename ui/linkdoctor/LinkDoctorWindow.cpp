/*
 * Builds the Test MIDI Link dialog over a LinkDoctorPresenter and keeps it in step with it. The
 * constructor lays out one grid row per step, the verdict box, the Quick option and the buttons.
 * It then hands the presenter hooks for redraws, yes/no questions and event handling between
 * requests. Show copies every piece of state from the presenter into the widgets, and it runs
 * after each action and on each change hook. Start drives the steps through RunSteps, which
 * requeues itself from the event loop until the presenter stops running. Closing during a run
 * becomes a cancel plus closeWhenEnded_, and RunSteps closes the window once the run has ended.
 */
#include "ui/linkdoctor/LinkDoctorWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/help/HelpWindow.h"
#include "ui/style/Style.h"

namespace tonarch {

namespace {

// Joins the strings with newlines and adds none at the end: {"a", "b"} gives "a\nb", and an empty
// vector gives an empty string.
QString Lines(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) {
        texts << QString::fromStdString(line);
    }
    return texts.join(QLatin1Char('\n'));
}

// Labels made here wrap long text and let the user select it with the mouse, so a step's result or
// the verdict can be copied; the parent owns the label.
QLabel* WrappedLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// The presenter is held by reference, so it must stay alive for as long as the window does.
LinkDoctorWindow::LinkDoctorWindow(LinkDoctorPresenter& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
    setWindowTitle(QString::fromUtf8(LinkDoctorPresenter::kTitle));
    setObjectName(QStringLiteral("TestMidiLink"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QString::fromUtf8(LinkDoctorPresenter::kIntro), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Headings as every window of the program draws them, over plain frames.
    layout->addWidget(SectionHeading(QString::fromUtf8(LinkDoctorPresenter::kStepsHeading), this));
    auto* steps = new QGroupBox(this);
    auto* grid = new QGridLayout(steps);
    // Only the result column takes extra width, so the name and state columns stay as narrow as
    // their text.
    grid->setColumnStretch(2, 1);
    // The grid row equals the step index, so states_[i] and results_[i] belong to step i; Show
    // indexes both arrays with the same step.
    for (int step = 0; step < kDoctorSteps; ++step) {
        auto* name = new QLabel(QString::fromStdString(LinkDoctorPresenter::StepName(step)), steps);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        states_[static_cast<std::size_t>(step)] = new QLabel(steps);
        results_[static_cast<std::size_t>(step)] = WrappedLabel(steps);
        grid->addWidget(name, step, 0, Qt::AlignTop);
        grid->addWidget(states_[static_cast<std::size_t>(step)], step, 1, Qt::AlignTop);
        grid->addWidget(results_[static_cast<std::size_t>(step)], step, 2, Qt::AlignTop);
    }
    layout->addWidget(steps);

    layout->addWidget(
        SectionHeading(QString::fromUtf8(LinkDoctorPresenter::kVerdictHeading), this));
    auto* verdict = new QGroupBox(this);
    auto* verdictLayout = new QVBoxLayout(verdict);
    summary_ = WrappedLabel(verdict);
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    advice_ = WrappedLabel(verdict);
    suggestions_ = WrappedLabel(verdict);
    verdictLayout->addWidget(summary_);
    verdictLayout->addWidget(advice_);
    verdictLayout->addWidget(suggestions_);
    verdictLayout->addStretch(1);
    // Stretch factor 1 gives the verdict box all the extra height when the dialog grows.
    layout->addWidget(verdict, 1);

    quick_ = new QCheckBox(QString::fromUtf8(LinkDoctorPresenter::kQuickLabel), this);
    // The checkbox starts from the presenter's value, and each toggle writes back through
    // SetQuick.
    quick_->setChecked(dialog_.Quick());
    layout->addWidget(quick_);
    auto* buttons = new QDialogButtonBox(this);
    // The Start caption is read from the presenter rather than fixed, and Show reads it again
    // after every change.
    start_ =
        buttons->addButton(QString::fromUtf8(dialog_.StartText()), QDialogButtonBox::ActionRole);
    cancel_ = buttons->addButton(QString::fromUtf8(LinkDoctorPresenter::kCancelText),
                                 QDialogButtonBox::ActionRole);
    apply_ = buttons->addButton(QString::fromUtf8(LinkDoctorPresenter::kApplyText),
                                QDialogButtonBox::ApplyRole);
    close_ = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    // The minimum width is about 90 average characters of the dialog's font, so it scales with the
    // font size.
    setMinimumWidth(fontMetrics().averageCharWidth() * 90);

    connect(quick_, &QCheckBox::toggled, this, [this](bool on) { dialog_.SetQuick(on); });
    // The presenter is told first; RunSteps then redraws and returns at once if no run began.
    connect(start_, &QPushButton::clicked, this, [this] {
        dialog_.Start();
        RunSteps();
    });
    // Redraws right after the cancel so that the states and buttons show it without waiting for a
    // hook.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        dialog_.Cancel();
        Show();
    });
    connect(apply_, &QPushButton::clicked, this, [this] { dialog_.Apply(); });
    // Close goes through the overridden reject, so it is handled the same way as Escape and the
    // title bar's close.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    AddHelpKey(*this, LinkDoctorPresenter::kHelpTopic);

    // The change hook redraws everything. The confirm hook asks a modal Yes/No question under the
    // window's title and returns true only for Yes.
    dialog_.SetHooks({.changed = [this] { Show(); },
                      .confirm =
                          [this](const std::string& question) {
                              return QMessageBox::question(this, windowTitle(),
                                                           QString::fromStdString(question)) ==
                                     QMessageBox::Yes;
                          },
                      // Between two requests of a step: a click on Cancel is seen within it.
                      .betweenRequests = [] { QCoreApplication::processEvents(); }});
    // Fills the widgets from the presenter before any run, so the first view already matches its
    // state.
    Show();
}

// Redraws first; once the presenter no longer runs, the chain stops, and the dialog closes if a
// close was asked for during the run.
void LinkDoctorWindow::RunSteps() {
    Show();
    if (!dialog_.Running()) {
        if (closeWhenEnded_) {
            // The base reject is called directly, since the override would only close anyway once
            // nothing runs.
            QDialog::reject();
        }
        return;
    }
    // One step now, the next from the event loop: a click on Cancel is seen between steps.
    QTimer::singleShot(0, this, [this] {
        dialog_.RunNextStep();
        RunSteps();
    });
}

// Sets the flag that RunSteps checks, so the close happens on the chain's next pass after the
// presenter reports the end.
void LinkDoctorWindow::reject() {
    if (dialog_.Running()) {
        dialog_.Cancel();
        closeWhenEnded_ = true;
        Show();
        return;
    }
    QDialog::reject();
}

// Reads everything anew from the presenter each time, so it can be called after any change without
// tracking what changed.
void LinkDoctorWindow::Show() {
    for (int step = 0; step < kDoctorSteps; ++step) {
        const auto index = static_cast<std::size_t>(step);
        states_[index]->setText(
            QString::fromUtf8(LinkDoctorPresenter::StateText(dialog_.State(step))));
        results_[index]->setText(QString::fromStdString(dialog_.StepResult(step)));
    }
    summary_->setText(QString::fromStdString(dialog_.Summary()));
    const bool ended = !dialog_.Running();
    const LinkVerdict& verdict = dialog_.Verdict();
    // Advice appears only after a run has ended; while running, its label is emptied and hidden
    // even if the verdict already holds advice.
    advice_->setText(ended ? Lines(verdict.advice) : QString());
    advice_->setVisible(ended && !verdict.advice.empty());
    const std::string suggestions = dialog_.SuggestionsText();
    suggestions_->setText(QString::fromStdString(suggestions));
    // Suggestions show whenever the presenter has text for them, running or not.
    suggestions_->setVisible(!suggestions.empty());
    start_->setText(QString::fromUtf8(dialog_.StartText()));
    start_->setEnabled(dialog_.CanStart());
    cancel_->setEnabled(dialog_.CanCancel());
    apply_->setEnabled(dialog_.CanApply());
    // Quick and Close are usable only while no run goes, so the option cannot change mid-run.
    quick_->setEnabled(ended);
    close_->setEnabled(ended);
}

}  // namespace tonarch
