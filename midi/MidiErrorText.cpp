/*
 * Maps each MidiError code to a fixed English sentence; any other number gives an empty string,
 * which MidiDevices::ErrorText replaces with "Unknown error".
 */
#include "midi/MidiDevice.h"

namespace tonarch {

// Numbers between the enumerators, such as 8 to 10 or 66, and any above 100 fall to the default
// case, so a new MidiError value needs its own case here or it reads as unknown.
std::string MidiErrorText(MidiResult code) {
    switch (code) {
        case kMidiOk:
            return "The operation completed successfully.";
        case kMidiError:
            return "Unspecified error.";
        case kMidiBadDeviceId:
            return "The device identifier is out of range.";
        case kMidiNotEnabled:
            return "The driver failed to enable.";
        case kMidiAllocated:
            return "The device is already in use by another program.";
        case kMidiInvalidHandle:
            return "The device is not open.";
        case kMidiNoDriver:
            return "No MIDI driver is available.";
        case kMidiNoMemory:
            return "Unable to allocate memory.";
        case kMidiInvalidParam:
            return "An invalid parameter was passed.";
        case kMidiUnprepared:
            return "The buffer has not been prepared.";
        case kMidiStillPlaying:
            return "Buffers are still queued.";
        case kMidiNotReady:
            return "The device is busy.";
        case kMidiBackendFailure:
            return "The MIDI server or library reported a failure.";
        default:
            return {};
    }
}

}  // namespace tonarch
