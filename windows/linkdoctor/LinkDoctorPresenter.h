#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "module/doctor/LinkAdvice.h"
#include "module/doctor/LinkDoctor.h"

namespace tonarch {

class GlobalConfigurations;
class Proteus;

// What the window is asked to do: draw itself again, handle its own events while a step runs,
// and the one question only the user answers (tests do all three in the window's place).
struct LinkDoctorHooks {
    std::function<void()> changed;
    std::function<bool(const std::string& question)> confirm;
    // Between two requests of a running step: the window's events (a click on Cancel, closing
    // it) are handled here, so that Cancel acts within a request, not only after a whole step.
    std::function<void()> betweenRequests;
};

// "Test MIDI Link" without its window: the link doctor's steps over the connected module, one at
// a time, with the window's events handled between their requests (Cancel above all), each
// step's state and what it measured, the advice in plain words, and Apply, which sets the options
// the doctor suggests in the configuration and in the connected module at once.
class LinkDoctorPresenter : private DoctorProgress {
public:
    enum class StepState { kWaiting, kRunning, kDone, kNotRun };

    static constexpr const char* kTitle = "Test MIDI Link";
    static constexpr const char* kHelpTopic = "TestMidiLink.htm";
    static constexpr const char* kIntro =
        "Finds out what the link to the module does to messages, with requests that change "
        "nothing on the module, and suggests the options that suit the program to it.";
    static constexpr const char* kQuickLabel = "Quick test (about a third as many requests)";
    // The window's two headings and the captions of its buttons beside Start.
    static constexpr const char* kStepsHeading = "Steps";
    static constexpr const char* kVerdictHeading = "What it means";
    static constexpr const char* kCancelText = "Cancel";
    static constexpr const char* kApplyText = "Apply";

    LinkDoctorPresenter(Proteus& module, GlobalConfigurations& options);
    ~LinkDoctorPresenter() override;
    LinkDoctorPresenter(const LinkDoctorPresenter&) = delete;
    LinkDoctorPresenter& operator=(const LinkDoctorPresenter&) = delete;

    void SetHooks(LinkDoctorHooks hooks) { hooks_ = std::move(hooks); }

    bool Quick() const { return quick_; }
    void SetQuick(bool quick) { quick_ = quick; }

    // Start is possible while no run is going and the module is connected.
    bool CanStart() const;
    const char* StartText() const { return started_ ? "Run Again" : "Start"; }
    // Forgets the last run and asks who answers: the first step runs here.
    void Start();
    // Runs the next step; false once the run has ended (every step run, cancelled, or the
    // module gone).
    bool RunNextStep();
    bool Running() const { return running_; }
    // Ends the run after the request in flight; the steps left are not run.
    void Cancel() { cancelRequested_ = true; }
    bool CanCancel() const { return running_ && !cancelRequested_; }

    // The steps in their order: name, state, and what it measured once done.
    static std::string StepName(int step);
    StepState State(int step) const { return states_[static_cast<std::size_t>(step)]; }
    static const char* StateText(StepState state);
    std::string StepResult(int step) const;

    // What the findings so far mean; the whole advice once the run ended.
    const LinkVerdict& Verdict() const { return verdict_; }
    // One line: nothing run yet, running, or the verdict.
    std::string Summary() const;
    // The options suggested, a line each: "EditGap from 0 to 30: why".
    std::vector<std::string> SuggestionLines() const;
    // The suggestions under what became of them: "Options suggested (Apply sets them):" until
    // Apply set them, "Options set:" after; empty when there is nothing to suggest.
    std::string SuggestionsText() const;

    bool CanApply() const;
    // Asks once, then sets every suggested option; true when they were set.
    bool Apply();
    bool Applied() const { return applied_; }

private:
    void OnStep(DoctorStep step) override;
    bool CancelRequested() override;
    // One step into the findings; false when the run ends with it.
    bool RunStep(int step);
    void Judge();
    void Changed() const;

    Proteus& module_;
    GlobalConfigurations& options_;
    LinkDoctorHooks hooks_;
    bool quick_ = false;
    bool started_ = false;
    bool running_ = false;
    bool cancelRequested_ = false;
    bool applied_ = false;
    int nextStep_ = 0;
    std::array<StepState, kDoctorSteps> states_{};
    LinkFindings findings_;
    LinkVerdict verdict_;
};

}  // namespace tonarch
