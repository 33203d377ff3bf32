#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "module/link/ProteusEvents.h"
#include "platform/time/Clock.h"

namespace tonarch {

// What the progress window's view is told; each hook may be empty.
struct JobProgressHooks {
    // A text, the bar or Cancel changed.
    std::function<void()> changed;
    // A round of a wait for the module: the only moment the window can see a click on Cancel,
    // since a long job runs to its end without returning to the event loop.
    std::function<void()> waiting;
};

// The progress window of a long job (a backup, a restore, a configuration cache build) without
// pixels: the job's title and the object it is doing now from the outermost progress the module
// object reports (the steps of progress nested inside one object are not the job's), the bar, the
// time left estimated from the objects done so far on the injected clock, and Cancel, which only
// asks: the job looks at CancelRequested between objects. A listener of the module object for
// as long as the job runs.
class JobProgressPresenter : public ProteusEvents {
public:
    // title is shown until the job's own progress starts and names it.
    JobProgressPresenter(Clock& clock, std::string title);

    void SetHooks(JobProgressHooks hooks) { hooks_ = std::move(hooks); }

    const std::string& Title() const { return title_; }
    // "Backing Up Preset 37"; the title until the job names an object.
    const std::string& Doing() const { return doing_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }
    // The objects done and the objects the job has, as its progress counts them.
    int Done() const { return position_ - minimum_; }
    int Total() const { return maximum_ - minimum_; }
    // "about 4 min left", or what the line says before the first object is done and after
    // Cancel.
    std::string TimeLeft() const;
    // Milliseconds since the job's progress started (since this was made, before).
    std::uint32_t ElapsedMs() const;

    static constexpr const char* kCancelText = "Cancel";
    // The user pressed Cancel (or Escape, or closed the window): the job stops before its next
    // object. Once only; the button is greyed after.
    void Cancel();
    bool CancelRequested() const { return cancelRequested_; }
    bool CanCancel() const { return !cancelRequested_; }

    void OnWaiting() override;
    void OnProgressStart(int minimum, int maximum, const std::string& text) override;
    void OnProgressText(const std::string& text) override;
    void OnProgressStep() override;
    void OnProgressEnd() override;

private:
    void Changed() const;

    Clock& clock_;
    JobProgressHooks hooks_;
    std::string title_;
    std::string doing_;
    int minimum_ = 0;
    int maximum_ = 0;
    int position_ = 0;
    // How deep the progress reports are nested now: only depth 1 is the job's own.
    int depth_ = 0;
    std::uint32_t startMs_;
    bool cancelRequested_ = false;
};

}  // namespace tonarch
