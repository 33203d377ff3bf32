/*
 * Shows a JobProgressPresenter's state in a dialog and keeps the rest of the application still
 * while the job runs. The presenter gets two hooks: on a change, Show copies the texts, the bar
 * and Cancel's enabled state in, and then Pump runs pending events; on each wait, only Pump runs.
 * Cancel, the close button, reject and some keys all call the presenter's Cancel, and the window
 * stays until its owner destroys it. An application-wide event filter swallows every key event and
 * pointer events aimed at other windows.
 */
#include "ui/jobprogress/JobProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace tonarch {

namespace {

// Raised in the constructor and lowered in the destructor; AnyShown reports whether it is above
// zero.
int jobWindowsShown = 0;

// Events that would reach another window: clicks, the wheel, touches and tablets.
bool IsJobBlockedPointer(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        // A right-click elsewhere must not open a menu, so context menus are blocked as well.
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

bool IsJobKeyEvent(QEvent::Type type) {
    // Shortcut and ShortcutOverride are caught too, so no shortcut or accelerator fires while the
    // job runs.
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride || type == QEvent::Shortcut;
}

bool KeyPressesJobCancel(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return true;
        default:
            return false;
    }
}

}  // namespace

// before_ is read before this dialog is shown, since afterwards the dialog would itself be the
// active window. With no active window, the parent's top-level window is used.
JobProgressWindow::JobProgressWindow(JobProgressPresenter& job, QWidget* parent)
    : QDialog(parent),
      job_(job),
      before_(QApplication::activeWindow() != nullptr
                  ? QApplication::activeWindow()
                  : (parent != nullptr ? parent->window() : nullptr)) {
    setObjectName(QStringLiteral("JobProgress"));
    setWindowModality(Qt::ApplicationModal);
    // No help button and no way around Cancel: the close button presses it.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    doing_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(true);
    // With value 12 and maximum 40 the bar reads "12 of 40".
    bar_->setFormat(QStringLiteral("%v of %m"));
    timeLeft_ = new QLabel(this);
    cancel_ = new QPushButton(QString::fromUtf8(JobProgressPresenter::kCancelText), this);
    // Not auto-default: Return never reaches the button, because the event filter takes every key
    // and cancels the job itself.
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addWidget(title_);
    layout->addWidget(doing_);
    layout->addWidget(bar_);
    layout->addWidget(timeLeft_);
    layout->addLayout(buttons);
    // Room for the longest object ("Restoring Bank Map", a ROM's name and kind) and the time.
    setMinimumWidth(fontMetrics().averageCharWidth() * 56);

    connect(cancel_, &QPushButton::clicked, this, [this] { job_.Cancel(); });
    // Both hooks capture this; the destructor clears them before the window goes.
    job_.SetHooks({.changed =
                       [this] {
                           Show();
                           Pump();
                       },
                   .waiting = [this] { Pump(); }});
    Show();
    ++jobWindowsShown;
    // Installed on the application, so the filter sees each event at every object it passes, this
    // dialog's own widgets included.
    QApplication::instance()->installEventFilter(this);
    adjustSize();
    show();
    activateWindow();
    // One round of events so the window is painted before the job takes the thread back.
    Pump();
}

JobProgressWindow::~JobProgressWindow() {
    // The filter and the hooks go first, so nothing calls back into the window while it is being
    // taken down.
    QApplication::instance()->removeEventFilter(this);
    job_.SetHooks({});
    --jobWindowsShown;
    hide();
    // before_ is a QPointer, so it is null if that window was deleted during the job.
    if (before_ != nullptr && before_->isVisible()) {
        before_->activateWindow();
    }
}

bool JobProgressWindow::AnyShown() {
    return jobWindowsShown > 0;
}

void JobProgressWindow::reject() {
    // Escape and other rejects cancel the job without closing the dialog.
    job_.Cancel();
}

void JobProgressWindow::closeEvent(QCloseEvent* event) {
    // The window goes when the job ended, not before.
    event->ignore();
    job_.Cancel();
}

bool JobProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (IsJobKeyEvent(type)) {
        // Every key is this window's: it is seen once, at the first object it passes through.
        if (type == QEvent::KeyPress &&
            KeyPressesJobCancel(static_cast<const QKeyEvent&>(*event))) {
            job_.Cancel();
        }
        // Returning true drops every key event, this window's too, so Space cannot click Cancel
        // through the button; a KeyPress of one of the four keys cancels here instead, and
        // auto-repeats call Cancel again.
        return true;
    }
    if (IsJobBlockedPointer(type)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A widget counts as ours when its top-level window is this dialog; any other object
        // counts only if it is this dialog's platform window.
        const bool ours = widget != nullptr ? widget->window() == this
                                            : watched == static_cast<QObject*>(windowHandle());
        return !ours;
    }
    return QDialog::eventFilter(watched, event);
}

void JobProgressWindow::Show() {
    const QString title = QString::fromStdString(job_.Title());
    setWindowTitle(title);
    title_->setText(title);
    doing_->setText(QString::fromStdString(job_.Doing()));
    // A maximum below the minimum is raised to it: a range of 0 to -1 becomes 0 to 0.
    bar_->setRange(job_.Minimum(), std::max(job_.Maximum(), job_.Minimum()));
    bar_->setValue(job_.Position());
    timeLeft_->setText(QString::fromStdString(job_.TimeLeft()));
    cancel_->setEnabled(job_.CanCancel());
}

void JobProgressWindow::Pump() {
    // The hooks can fire while processEvents is running, for example after a Cancel click; the
    // flag keeps processEvents from nesting inside itself.
    if (pumping_) {
        return;
    }
    pumping_ = true;
    QApplication::processEvents();
    pumping_ = false;
}

}  // namespace tonarch
