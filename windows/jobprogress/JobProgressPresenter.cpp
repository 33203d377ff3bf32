/*
 * Turns the module object's progress reports into a progress window's state. OnProgressStart and
 * OnProgressEnd move a nesting depth, and only depth 1, the job's own report, sets the title, the
 * object text, the bar and the start time. Each visible change reaches the view through the
 * changed hook.
 */
#include "windows/jobprogress/JobProgressPresenter.h"

#include <algorithm>
#include <cstdint>

#include "windows/jobprogress/JobEndTexts.h"

namespace tonarch {

JobProgressPresenter::JobProgressPresenter(Clock& clock, std::string title)
    : clock_(clock), title_(std::move(title)), doing_(title_), startMs_(clock.NowMs()) {}

std::uint32_t JobProgressPresenter::ElapsedMs() const {
    return TicksBetween(startMs_, clock_.NowMs());
}

std::string JobProgressPresenter::TimeLeft() const {
    if (cancelRequested_) {
        return "Cancelling: stopping after this object";
    }
    // No step is done yet, so there is nothing to average, and Done() is the divisor below.
    if (Done() <= 0) {
        return "Working out the time left";
    }
    // Each object still to go takes as long as the average of those done.
    const auto left = static_cast<std::uint64_t>(ElapsedMs()) *
                      static_cast<std::uint64_t>(Total() - Done()) /
                      static_cast<std::uint64_t>(Done());
    // Example: 60000 ms elapsed, 10 objects and 4 done give 60000 × 6 / 4 = 90000 ms. The 64-bit
    // product cannot overflow, and the result is clamped to 32 bits.
    return TimeLeftText(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, UINT32_MAX)));
}

void JobProgressPresenter::Cancel() {
    if (cancelRequested_) {
        return;
    }
    cancelRequested_ = true;
    Changed();
}

void JobProgressPresenter::OnWaiting() {
    if (hooks_.waiting) {
        hooks_.waiting();
    }
}

void JobProgressPresenter::OnProgressStart(int minimum, int maximum, const std::string& text) {
    // The depth is incremented first, so the outermost start is depth 1 and nested starts only
    // deepen.
    if (++depth_ != 1) {
        return;
    }
    title_ = text;
    doing_ = text;
    minimum_ = minimum;
    maximum_ = maximum;
    position_ = minimum;
    startMs_ = clock_.NowMs();
    Changed();
}

void JobProgressPresenter::OnProgressText(const std::string& text) {
    if (depth_ != 1) {
        return;
    }
    doing_ = text;
    Changed();
}

void JobProgressPresenter::OnProgressStep() {
    // A count of steps larger than announced leaves the bar full.
    if (depth_ != 1 || position_ >= maximum_) {
        return;
    }
    ++position_;
    Changed();
}

void JobProgressPresenter::OnProgressEnd() {
    if (depth_ > 0) {
        --depth_;
    }
}

void JobProgressPresenter::Changed() const {
    if (hooks_.changed) {
        hooks_.changed();
    }
}

}  // namespace tonarch
