#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tonarch {

// Result of a MIDI device operation: 0 is success, anything else an error code whose text
// MidiErrorText gives. The numbers follow the classic multimedia MIDI service, so that logs read
// the same on every platform.
using MidiResult = std::uint32_t;

enum MidiError : MidiResult {
    kMidiOk = 0,
    kMidiError = 1,            // unspecified failure
    kMidiBadDeviceId = 2,      // no device with that number
    kMidiNotEnabled = 3,       // driver failed to enable
    kMidiAllocated = 4,        // device already open
    kMidiInvalidHandle = 5,    // device not open
    kMidiNoDriver = 6,         // no backend answers
    kMidiNoMemory = 7,         // out of memory
    kMidiInvalidParam = 11,    // a bad pointer, length or status byte
    kMidiUnprepared = 64,      // header not armed
    kMidiStillPlaying = 65,    // buffers still queued
    kMidiNotReady = 67,        // device busy
    kMidiBackendFailure = 100  // the MIDI server or library failed (details in the log)
};

// Text for a code, or an empty text when there is none.
std::string MidiErrorText(MidiResult code);

// One buffer handed to a device: the driver reads data[0..bufferLength) when sending, and fills
// data and sets bytesRecorded when receiving.
struct MidiHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
};

enum class MidiReport {
    Open,       // the device finished opening
    Close,      // the device closed
    Data,       // input: a short message arrived (shortMessage)
    Error,      // input: an invalid short message arrived (shortMessage)
    LongData,   // input: a queued buffer comes back (header, bytesRecorded set; 0 after a reset)
    LongError,  // input: a queued buffer comes back holding invalid data
    Done        // output: a buffer handed to SendLong has been sent (header)
};

// Receives a device's reports. Reports come from a thread that is not the caller's, as a
// driver's do, one at a time and in order for one device. No report arrives after Close returns.
class MidiDeviceCallback {
public:
    virtual ~MidiDeviceCallback() = default;
    virtual void OnMidiReport(MidiReport report, std::uint32_t shortMessage,
                              MidiHeader* header) = 0;
};

class MidiInput {
public:
    virtual ~MidiInput() = default;  // closes without a report when still open
    // Queues a buffer to record into; it comes back through LongData or LongError.
    virtual MidiResult AddBuffer(MidiHeader* header) = 0;
    // Starts recording: before this, incoming data is dropped.
    virtual MidiResult Start() = 0;
    virtual MidiResult Stop() = 0;
    // Stops recording and returns every queued buffer (LongData, bytesRecorded as far as filled)
    // before it returns.
    virtual MidiResult Reset() = 0;
    // Reports Close before it returns; the device is unusable afterwards.
    virtual MidiResult Close() = 0;
};

class MidiOutput {
public:
    virtual ~MidiOutput() = default;  // closes without a report when still open
    // One packed short message: status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
    // Goes out as exactly the 1, 2 or 3 bytes that the status byte requires.
    virtual MidiResult SendShort(std::uint32_t packed) = 0;
    // Sends header->data[0..bufferLength) asynchronously, after everything sent before it, and
    // reports Done with the header. The caller keeps the buffer alive until then.
    virtual MidiResult SendLong(MidiHeader* header) = 0;
    // Returns once everything handed over has been sent and reported Done.
    virtual MidiResult Reset() = 0;
    // Reports Close before it returns; the device is unusable afterwards.
    virtual MidiResult Close() = 0;
};

// A source of MIDI devices: the system's MIDI server, or in-process virtual devices.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    virtual std::string Name() const = 0;
    virtual std::vector<std::string> InputNames() = 0;
    virtual std::vector<std::string> OutputNames() = 0;
    // Open device index (0-based within this backend). The open report follows from the
    // device's thread. On failure out stays empty and the code tells why.
    virtual MidiResult OpenInput(int index, MidiDeviceCallback* callback,
                                 std::unique_ptr<MidiInput>& out) = 0;
    virtual MidiResult OpenOutput(int index, MidiDeviceCallback* callback,
                                  std::unique_ptr<MidiOutput>& out) = 0;
};

}  // namespace tonarch
