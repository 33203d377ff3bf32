/*
 * Turns RtMidi's error callback into stored results that callers read after each RtMidi call.
 * RtMidi runs OnError with the trap as user data. OnError forwards the text to the MIDI system
 * reports, then under the trap's mutex records either a warning flag or the first error's result
 * code. TakeResult and TakeWarning read and reset these under the same mutex.
 */
#include "midi/RtMidiErrorTrap.h"

#include "midi/MidiSystemReports.h"

namespace tonarch {

void RtMidiErrorTrap::Attach(RtMidi& midi, MidiApi api) {
    api_ = api;
    // OnError casts the user pointer back to this trap.
    midi.setErrorCallback(&RtMidiErrorTrap::OnError, this);
}

void RtMidiErrorTrap::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    firstError_ = kMidiOk;
    warned_ = false;
}

MidiResult RtMidiErrorTrap::TakeResult() {
    std::lock_guard<std::mutex> guard(mutex_);
    const MidiResult result = firstError_;
    firstError_ = kMidiOk;
    return result;
}

bool RtMidiErrorTrap::TakeWarning() {
    std::lock_guard<std::mutex> guard(mutex_);
    const bool warned = warned_;
    warned_ = false;
    return warned;
}

void RtMidiErrorTrap::OnError(RtMidiError::Type type, const std::string& text, void* user) {
    // The report is sent before the lock is taken, so the receiver never runs with the trap's
    // mutex held.
    ReportMidiSystem(kMidiReportDetail, "RtMidi: " + text);
    auto* trap = static_cast<RtMidiErrorTrap*>(user);
    std::lock_guard<std::mutex> guard(trap->mutex_);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
        trap->warned_ = true;
        return;
    }
    // Later errors leave the first code in place until TakeResult or Clear resets it.
    if (trap->firstError_ == kMidiOk) {
        trap->firstError_ = ResultFromRtMidiError(type);
    }
}

MidiResult ResultFromRtMidiError(RtMidiError::Type type) {
    switch (type) {
        case RtMidiError::WARNING:
        case RtMidiError::DEBUG_WARNING:
            return kMidiOk;
        case RtMidiError::NO_DEVICES_FOUND:
        case RtMidiError::INVALID_DEVICE:
        case RtMidiError::INVALID_PARAMETER:  // a port number that is (no longer) there
            return kMidiBadDeviceId;
        case RtMidiError::MEMORY_ERROR:
            return kMidiNoMemory;
        case RtMidiError::UNSPECIFIED:
        case RtMidiError::DRIVER_ERROR:
        case RtMidiError::INVALID_USE:
        case RtMidiError::SYSTEM_ERROR:
        case RtMidiError::THREAD_ERROR:
        // Any type not listed above maps to backend failure.
        default:
            return kMidiBackendFailure;
    }
}

}  // namespace tonarch
