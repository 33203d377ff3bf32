#pragma once

#include <cstdint>
#include <string_view>

#include "module/doctor/LinkFindings.h"

namespace tonarch {

class Proteus;

// The steps of the link doctor, in the order they run.
enum class DoctorStep {
    kWhoAnswers,
    kRoundTrip,
    kBursts,
    kDumpsFromModule,
    kDumpsToModule,
    kEditSpeed,
};
inline constexpr int kDoctorSteps = 6;
// "Who answers", "Round trip", ...
std::string_view DoctorStepName(DoctorStep step);

// Where the doctor tells how far it is, and asks whether to go on.
class DoctorProgress {
public:
    virtual ~DoctorProgress() = default;
    virtual void OnStep(DoctorStep step) = 0;
    // Asked between requests: true ends the run after the request in flight.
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
// makes is of a value it puts back at once): round trips, bursts of reads, long messages both
// ways and the speed of edits. Who answers on the port is asked before the module object
// connects (module/doctor/WhoAnswers.h); the rest runs here, over the module object, with the
// link's options as the configuration has them and put back as they were afterwards.
class LinkDoctor {
public:
    LinkDoctor(Proteus& module, DoctorProgress& progress, DoctorPlan plan = {})
        : module_(module), progress_(progress), plan_(plan) {}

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

    Proteus& module_;
    DoctorProgress& progress_;
    DoctorPlan plan_;
};

}  // namespace tonarch
