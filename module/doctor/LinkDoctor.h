#pragma once

#include <cstdint>
#include <string_view>

#include "module/doctor/LinkFindings.h"

namespace tonarch {

class DumpTransfers;
class ModuleCommands;
class PortConnection;

// "Who answers", "Round trip", ...
std::string_view DoctorStepName(DoctorStep step);

// Where the doctor tells how far it is, and asks whether to go on.
class DoctorProgress {
public:
    virtual ~DoctorProgress() = default;
    virtual void OnStep(DoctorStep step) = 0;
    // Asked between two requests of a step: true ends the run after the request in flight. A
    // window handles its own events here, so that a click on Cancel is seen while a step runs.
    virtual bool CancelRequested() = 0;
};

// How much the doctor asks: a quick run asks about a third as much.
struct DoctorPlan {
    int roundTripReads = 300;
    int presetDumps = 8;
    int sectionUploads = 11;
    int editPairs = 3;
    static DoctorPlan Quick() { return {100, 2, 2, 2}; }
};

// Measures the link to a connected module with requests that change nothing on it (an edit it
// makes is of a value it puts back at once, and reads back): round trips, bursts of reads, long
// messages both ways and the speed of edits. Who answers on the port is asked before the module
// object connects (module/doctor/WhoAnswers.h); the rest runs here, over the module object, with
// the link's options as the configuration has them and put back as they were afterwards. A step
// ends early when the module stops answering: each request waits out its time-outs and retries,
// and a few hundred of them on a silent link would take tens of minutes.
class LinkDoctor {
public:
    // Unanswered requests in a row (each after its own retries) that end a step: the module
    // stopped answering.
    static constexpr int kUnansweredInARow = 3;

    // The connection it asks, and the two parts whose work it tries: the dumps and the
    // reselection after a whole-preset dump.
    LinkDoctor(PortConnection& module, DumpTransfers& dumps, ModuleCommands& commands,
               DoctorProgress& progress, DoctorPlan plan = {})
        : module_(module), dumps_(dumps), commands_(commands), progress_(progress), plan_(plan) {}

    // Steps 2 to 6 into findings; stops early when cancelled (findings.cancelled).
    void Run(LinkFindings& findings);
    // One of steps 2 to 6 into findings, for a window that runs them one at a time between its
    // own events; false when the run ends here (cancelled, or the port went away).
    bool RunStep(DoctorStep which, LinkFindings& findings);

    // The single steps, each on its own.
    RoundTripFinding MeasureRoundTrip();
    BurstFinding MeasureBursts();
    DumpFinding MeasureDumpsFromModule();
    DumpFinding MeasureDumpsToModule();
    EditSpeedFinding MeasureEditSpeed();

private:
    bool Cancelled() { return progress_.CancelRequested(); }
    // One request of the step ended, answered or not (a time-out after every retry).
    void Note(bool answered) { unanswered_ = answered ? 0 : unanswered_ + 1; }
    bool StoppedAnswering() const { return unanswered_ >= kUnansweredInARow; }
    // Whether the step sends its next request: the module still answers, the port is still
    // there, and the run was not cancelled (asked last, as it lets the window's events in). Once
    // false, the step was cut short.
    bool GoOn();
    // A dump that did not come or go whole: one read tells a module that stopped answering
    // from a link that damages long messages; both count as unanswered when it is not answered.
    void NoteDumpFailed();
    // One window of depth reads in flight; true when every reply came without the window
    // falling back to one read at a time.
    bool WindowKeptUp(int depth);

    PortConnection& module_;
    DumpTransfers& dumps_;
    ModuleCommands& commands_;
    DoctorProgress& progress_;
    DoctorPlan plan_;
    int unanswered_ = 0;
    // The step ended before it came to its own end: what it found so far is no measure of its
    // own (the deepest window that kept up so far is no limit).
    bool cutShort_ = false;
};

}  // namespace tonarch
