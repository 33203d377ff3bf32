// The order of the link doctor's steps, and what stops them.
#include "module/doctor/LinkDoctor.h"

#include <array>
#include <vector>

#include "module/doctor/DoctorRequests.h"
#include "module/link/PortConnection.h"

namespace tonarch {

std::string_view DoctorStepName(DoctorStep step) {
    static constexpr std::array<std::string_view, kDoctorSteps> kNames = {
        "Who answers",           "Round trip",          "Bursts of reads",
        "Long messages from it", "Long messages to it", "Edit speed",
    };
    return kNames[static_cast<std::size_t>(step)];
}

bool LinkDoctor::RunStep(DoctorStep which, LinkFindings& findings) {
    if (findings.cancelled || findings.connectionLost) {
        return false;
    }
    if (!module_.IsUsable()) {
        findings.connectionLost = true;
        return false;
    }
    // Failures are measured here, not shown: no message box for each lost dump.
    QuietRequests quiet(module_.Link());
    unanswered_ = 0;
    cutShort_ = false;
    progress_.OnStep(which);
    switch (which) {
        case DoctorStep::kWhoAnswers:
            // Asked on the bare port before the module object connects (WhoAnswers.h).
            break;
        case DoctorStep::kRoundTrip:
            findings.roundTrip = MeasureRoundTrip();
            break;
        case DoctorStep::kBursts:
            findings.bursts = MeasureBursts();
            break;
        case DoctorStep::kDumpsFromModule:
            findings.dumpsFromModule = MeasureDumpsFromModule();
            break;
        case DoctorStep::kDumpsToModule:
            findings.dumpsToModule = MeasureDumpsToModule();
            break;
        case DoctorStep::kEditSpeed:
            findings.editSpeed = MeasureEditSpeed();
            break;
    }
    if (StoppedAnswering()) {
        // The steps after it would only wait out their time-outs as well.
        findings.stoppedAnswering = which;
        return false;
    }
    findings.cancelled = findings.cancelled || Cancelled();
    return !findings.cancelled;
}

bool LinkDoctor::GoOn() {
    cutShort_ = cutShort_ || StoppedAnswering() || !module_.IsUsable() || Cancelled();
    return !cutShort_;
}

void LinkDoctor::NoteDumpFailed() {
    if (!GoOn()) {
        return;
    }
    std::vector<std::uint8_t> reply;
    const auto result = module_.Link().Request(
        DoctorValueRead(module_.DeviceId(), DoctorReadableParameters().front()), reply);
    if (result == RequestEngine::Result::kNoResponse) {
        Note(false);  // the dump
        Note(false);  // and the read
    } else {
        Note(true);
    }
}

void LinkDoctor::Run(LinkFindings& findings) {
    for (int step = static_cast<int>(DoctorStep::kRoundTrip); step < kDoctorSteps; ++step) {
        if (!RunStep(static_cast<DoctorStep>(step), findings)) {
            return;
        }
    }
}

}  // namespace tonarch
