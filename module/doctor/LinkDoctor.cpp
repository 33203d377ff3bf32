// The order of the link doctor's steps, and what stops them.
#include "module/doctor/LinkDoctor.h"

#include <array>

#include "module/link/Proteus.h"

namespace tonarch {

std::string_view DoctorStepName(DoctorStep step) {
    static constexpr std::array<std::string_view, kDoctorSteps> kNames = {
        "Who answers",           "Round trip",          "Bursts of reads",
        "Long messages from it", "Long messages to it", "Edit speed",
    };
    return kNames[static_cast<std::size_t>(step)];
}

void LinkDoctor::Run(LinkFindings& findings) {
    // Failures are measured here, not shown: no message box for each lost dump.
    QuietRequests quiet(module_.Link());
    const auto step = [&](DoctorStep which, auto measure) {
        if (findings.cancelled || findings.connectionLost) {
            return;
        }
        if (!module_.IsUsable()) {
            findings.connectionLost = true;
            return;
        }
        progress_.OnStep(which);
        measure();
        findings.cancelled = findings.cancelled || Cancelled();
    };
    step(DoctorStep::kRoundTrip, [&] { findings.roundTrip = MeasureRoundTrip(); });
    step(DoctorStep::kBursts, [&] { findings.bursts = MeasureBursts(); });
    step(DoctorStep::kDumpsFromModule,
         [&] { findings.dumpsFromModule = MeasureDumpsFromModule(); });
    step(DoctorStep::kDumpsToModule, [&] { findings.dumpsToModule = MeasureDumpsToModule(); });
    step(DoctorStep::kEditSpeed, [&] { findings.editSpeed = MeasureEditSpeed(); });
}

}  // namespace tonarch
