/*
 * Runs the link test one step per RunNextStep call and keeps, between calls, the findings, the
 * verdict judged from them and each step's state. Start clears all of these, and each call then
 * runs the step at nextStep_. Step 0 sends the identity enquiry through the module itself. Later
 * steps go to a fresh LinkDoctor that reports back through this presenter's OnStep and
 * CancelRequested overrides. After every step the findings are judged again and the window's
 * changed hook is called; Apply writes the resulting suggestions into the configuration and the
 * connected module.
 */
#include "windows/linkdoctor/LinkDoctorPresenter.h"

#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// "Round trip: 100 reads, ..." is shown beside the step's own name: "100 reads, ...".
std::string WithoutLabel(const std::string& line) {
    // Keeps what follows the first ": ", or the whole line when there is none, and uppercases a
    // leading ASCII lowercase letter: "Round trip: 100 reads" gives "100 reads", and "x: fast"
    // gives "Fast".
    const std::size_t colon = line.find(": ");
    std::string rest = colon == std::string::npos ? line : line.substr(colon + 2);
    if (!rest.empty() && rest[0] >= 'a' && rest[0] <= 'z') {
        rest[0] = static_cast<char>(rest[0] - 'a' + 'A');
    }
    return rest;
}

}  // namespace

LinkDoctorPresenter::LinkDoctorPresenter(Proteus& module, GlobalConfigurations& options)
    : module_(module), options_(options) {}

LinkDoctorPresenter::~LinkDoctorPresenter() = default;

bool LinkDoctorPresenter::CanStart() const {
    return !running_ && module_.IsUsable() && module_.IsInitialised();
}

void LinkDoctorPresenter::Start() {
    if (!CanStart()) {
        return;
    }
    // Each run starts from empty findings, and nextStep_ 0 makes the next RunNextStep ask who
    // answers.
    findings_ = LinkFindings();
    verdict_ = LinkVerdict();
    states_.fill(StepState::kWaiting);
    started_ = true;
    running_ = true;
    cancelRequested_ = false;
    applied_ = false;
    nextStep_ = 0;
    Changed();
}

bool LinkDoctorPresenter::RunNextStep() {
    if (!running_) {
        return false;
    }
    // Cancel pressed between two steps: the next one does not start.
    const bool goOn = !cancelRequested_ && RunStep(nextStep_++);
    // Sticky, so a cancel seen during the step also marks the findings cancelled.
    findings_.cancelled = findings_.cancelled || cancelRequested_;
    // The run ends when a step returns false or after the last step. Steps still waiting become
    // kNotRun so the window can show which were skipped.
    if (!goOn || nextStep_ >= kDoctorSteps) {
        running_ = false;
        for (StepState& state : states_) {
            if (state == StepState::kWaiting) {
                state = StepState::kNotRun;
            }
        }
    }
    // Judged after every step, so Verdict reflects the findings so far even mid-run.
    Judge();
    Changed();
    return running_;
}

bool LinkDoctorPresenter::RunStep(int step) {
    bool goOn = false;
    if (step == static_cast<int>(DoctorStep::kWhoAnswers)) {
        // The module object is connected, so the port pair is its own: who answers is asked
        // through it, as a device enquiry at its device id.
        OnStep(DoctorStep::kWhoAnswers);
        QuietRequests quiet(module_.Link());
        IdentityFinding& identity = findings_.identity;
        identity.askedId = module_.DeviceId();
        ModuleDeviceDetails details;
        // Without an answer, identity is not filled in here, so goOn is false unless the kind is
        // already kModule, and the run stops after this step.
        if (module_.Identification().GetDeviceDetails(details)) {
            identity.kind = IdentityFinding::Kind::kModule;
            identity.answeringId = identity.askedId;
            identity.member = details.member;
            identity.revision = details.revision;
        }
        // A cancel seen during the enquiry also ends the run.
        goOn = identity.kind == IdentityFinding::Kind::kModule && !cancelRequested_;
    } else {
        // A new doctor is built for each step, and quick_ is read each time, so toggling Quick
        // mid-run changes the plan of the steps still to come.
        LinkDoctor doctor(module_, module_.Dumps(), module_.Commands(), *this,
                          quick_ ? DoctorPlan::Quick() : DoctorPlan{});
        goOn = doctor.RunStep(static_cast<DoctorStep>(step), findings_);
    }
    // Only a step that announced itself through OnStep becomes kDone. One that never did keeps
    // kWaiting and ends as kNotRun.
    if (states_[static_cast<std::size_t>(step)] == StepState::kRunning) {
        states_[static_cast<std::size_t>(step)] = StepState::kDone;
    }
    return goOn;
}

bool LinkDoctorPresenter::CancelRequested() {
    // Once cancelled, the window's events are no longer pumped, and the doctor only sees true.
    if (hooks_.betweenRequests && !cancelRequested_) {
        hooks_.betweenRequests();
    }
    return cancelRequested_;
}

void LinkDoctorPresenter::OnStep(DoctorStep step) {
    states_[static_cast<std::size_t>(step)] = StepState::kRunning;
    Changed();
}

void LinkDoctorPresenter::Judge() {
    verdict_ = JudgeLink(findings_, LinkOptions::From(options_));
}

std::string LinkDoctorPresenter::StepName(int step) {
    // The window's names say which way the long messages go, as the report's lines do.
    static constexpr std::array<const char*, kDoctorSteps> kNames = {
        "Who answers",
        "Round trip",
        "Bursts of reads",
        "Presets from the module",
        "Sections to the module",
        "Edit speed",
    };
    // Out-of-range steps get an empty name.
    return step >= 0 && step < kDoctorSteps ? kNames[static_cast<std::size_t>(step)] : "";
}

const char* LinkDoctorPresenter::StateText(StepState state) {
    switch (state) {
        case StepState::kWaiting:
            return "Waiting";
        case StepState::kRunning:
            return "Running...";
        case StepState::kDone:
            return "Done";
        case StepState::kNotRun:
            return "Not run";
    }
    // Reached only for a value outside the enum.
    return "";
}

std::string LinkDoctorPresenter::StepResult(int step) const {
    if (State(step) != StepState::kDone) {
        return {};
    }
    // The findings of this step alone, judged as the whole run is: its own line.
    LinkFindings only;
    only.identity = findings_.identity;
    switch (static_cast<DoctorStep>(step)) {
        case DoctorStep::kWhoAnswers:
            break;
        case DoctorStep::kRoundTrip:
            only.roundTrip = findings_.roundTrip;
            break;
        case DoctorStep::kBursts:
            only.bursts = findings_.bursts;
            break;
        case DoctorStep::kDumpsFromModule:
            only.dumpsFromModule = findings_.dumpsFromModule;
            break;
        case DoctorStep::kDumpsToModule:
            only.dumpsToModule = findings_.dumpsToModule;
            break;
        case DoctorStep::kEditSpeed:
            only.editSpeed = findings_.editSpeed;
            break;
    }
    // The stop is charged only to the step where the module stopped answering.
    if (findings_.stoppedAnswering == static_cast<DoctorStep>(step)) {
        only.stoppedAnswering = findings_.stoppedAnswering;
    }
    const LinkVerdict judged = JudgeLink(only, LinkOptions::From(options_));
    // Without an identified module there are no measured lines to show, so the reason is shown
    // instead.
    if (findings_.identity.kind != IdentityFinding::Kind::kModule) {
        return WithoutLabel(judged.reason) + ".";
    }
    // The first line tells who answers; a later step's are the ones after it.
    if (step == 0) {
        return judged.measured.empty() ? std::string() : WithoutLabel(judged.measured[0]);
    }
    std::string lines;
    for (std::size_t line = 1; line < judged.measured.size(); ++line) {
        lines += (lines.empty() ? "" : " ") + WithoutLabel(judged.measured[line]);
    }
    return lines;
}

std::string LinkDoctorPresenter::Summary() const {
    if (!started_) {
        // Before any run, the text depends only on whether the module is usable and initialised.
        return module_.IsUsable() && module_.IsInitialised()
                   ? "Start runs the test; your sounds and settings stay as they are."
                   : "No module is connected: choose its ports in Configure MIDI first.";
    }
    if (running_) {
        return cancelRequested_ ? "Cancelling..." : "Testing the link...";
    }
    if (applied_) {
        return "The options are set; the program uses them from now on.";
    }
    return verdict_.fit ? "The link is fit for backups."
                        : "The link is not fit for backups: " + verdict_.reason + ".";
}

std::vector<std::string> LinkDoctorPresenter::SuggestionLines() const {
    std::vector<std::string> lines;
    if (running_) {
        return lines;
    }
    for (const LinkSuggestion& suggestion : verdict_.suggestions) {
        lines.push_back(Format("%s from %u to %u: %s.", suggestion.name, suggestion.current,
                               suggestion.suggested, suggestion.why));
    }
    return lines;
}

std::string LinkDoctorPresenter::SuggestionsText() const {
    const std::vector<std::string> lines = SuggestionLines();
    if (lines.empty()) {
        return {};
    }
    std::string text = applied_ ? "Options set:" : "Options suggested (Apply sets them):";
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    return text;
}

bool LinkDoctorPresenter::CanApply() const {
    // Apply works once per run; Start clears applied_.
    return started_ && !running_ && !applied_ && !verdict_.suggestions.empty();
}

bool LinkDoctorPresenter::Apply() {
    if (!CanApply()) {
        return false;
    }
    std::string question =
        Format("Set these options for the configuration \"%s\"?\n", options_.ConfigurationName());
    for (const std::string& line : SuggestionLines()) {
        question += "\n" + line;
    }
    // Without a confirm hook the options are set without asking.
    if (hooks_.confirm && !hooks_.confirm(question)) {
        return false;
    }
    ApplySuggestions(verdict_.suggestions, options_);
    // The connected module works by them at once, not from the next connection on.
    module_.TakeLinkOptions();
    applied_ = true;
    Changed();
    return true;
}

void LinkDoctorPresenter::Changed() const {
    if (hooks_.changed) {
        hooks_.changed();
    }
}

}  // namespace tonarch
