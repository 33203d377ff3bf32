/*
 * Implements the RtMidi-based backend: it parses the service choice, lists ports and opens
 * devices. Listing uses two RtMidi objects kept in Enumerators, which are made lazily under its
 * mutex. Each listing first probes the service through the input object, so a missing service
 * yields empty lists or a failure code. Opening by index turns the index into a name from a fresh
 * listing. OpenInputNamed or OpenOutputNamed then builds the device, connects it or creates a
 * virtual port, and hands it out only on success. Public paths catch exceptions and return result
 * codes.
 */
#include "midi/RtMidiBackend.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>

#include "midi/RtMidiInputDevice.h"
#include "midi/RtMidiOutputDevice.h"
#include "midi/RtMidiPorts.h"

namespace tonarch {

std::optional<MidiApi> MidiApiFromName(std::string_view name) {
    std::string lower;
    for (const char c : name) {
        // Lower-cases byte by byte through unsigned char, so bytes above 0x7F never reach tolower
        // as negative values. For example "JACK" and "Jack" both match.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lower == "alsa") {
        return MidiApi::Alsa;
    }
    if (lower == "jack") {
        return MidiApi::Jack;
    }
    return std::nullopt;
}

const char* MidiApiName(MidiApi api) {
    // Every value other than Jack is named "alsa".
    return api == MidiApi::Jack ? "jack" : "alsa";
}

MidiApi MidiApiFromEnvironment(MidiApi fallback) {
    const char* value = std::getenv("TONARCH_MIDI_API");
    if (value == nullptr) {
        return fallback;
    }
    // An unknown name such as "oss" falls back to the default instead of failing.
    return MidiApiFromName(value).value_or(fallback);
}

// One RtMidi object per direction, made on first use and kept, only to list the ports. Each
// device has objects of its own.
struct RtMidiBackend::Enumerators {
    // Guards every field below: the probe and the listings touch the objects and their traps only
    // while it is held.
    std::mutex mutex;
    RtMidiErrorTrap inputTrap;
    RtMidiErrorTrap outputTrap;
    std::unique_ptr<RtMidiIn> input;
    std::unique_ptr<RtMidiOut> output;
};

RtMidiBackend::RtMidiBackend(MidiApi api, Clock* clock)
    : api_(api),
      clock_(clock != nullptr ? *clock : SystemClock()),
      dropped_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      enumerators_(std::make_unique<Enumerators>()) {}

RtMidiBackend::~RtMidiBackend() = default;

std::string RtMidiBackend::Name() const {
    return api_ == MidiApi::Jack ? "JACK" : "ALSA";
}

MidiResult RtMidiBackend::ProbeLocked() {
    auto& e = *enumerators_;
    // A service that was not there may have come up since, so a failure is tried again.
    if (!e.input) {
        if (const MidiResult result = CreateRtMidiIn(api_, e.inputTrap, e.input);
            result != kMidiOk) {
            return result;
        }
    }
    // Only the result code is kept, and count is not used.
    unsigned int count = 0;
    return CountRtMidiPorts(*e.input, e.inputTrap, count);
}

MidiResult RtMidiBackend::ProbeServer() {
    try {
        std::lock_guard<std::mutex> guard(enumerators_->mutex);
        return ProbeLocked();
    } catch (const std::exception&) {
        return kMidiBackendFailure;
    }
}

std::vector<std::string> RtMidiBackend::InputNames() {
    try {
        std::lock_guard<std::mutex> guard(enumerators_->mutex);
        // A failed probe gives an empty list rather than an error, so a missing service looks like
        // no devices.
        if (ProbeLocked() != kMidiOk) {
            return {};
        }
        return RtMidiPortNames(*enumerators_->input, enumerators_->inputTrap);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> RtMidiBackend::OutputNames() {
    try {
        std::lock_guard<std::mutex> guard(enumerators_->mutex);
        // RtMidi's JACK output leaks a buffer each time it tries to reach a server that is not
        // there, so the input side finds out first.
        if (ProbeLocked() != kMidiOk) {
            return {};
        }
        auto& e = *enumerators_;
        // The output object is made only after the input probe succeeded, and once made it is
        // kept.
        if (!e.output && CreateRtMidiOut(api_, e.outputTrap, e.output) != kMidiOk) {
            return {};
        }
        return RtMidiPortNames(*e.output, e.outputTrap);
    } catch (const std::exception&) {
        return {};
    }
}

MidiResult RtMidiBackend::OpenInput(int index, MidiDeviceCallback* callback,
                                    std::unique_ptr<MidiInput>& out) {
    if (index < 0) {
        return kMidiBadDeviceId;
    }
    const auto names = InputNames();
    // An index past the fresh listing is a bad device id, for example index 2 when there are two
    // names.
    if (static_cast<std::size_t>(index) >= names.size()) {
        return kMidiBadDeviceId;
    }
    // Opened by name: the device's own listing may differ from ours if ports came or went.
    return OpenInputNamed(&names[static_cast<std::size_t>(index)], {}, callback, out);
}

MidiResult RtMidiBackend::OpenOutput(int index, MidiDeviceCallback* callback,
                                     std::unique_ptr<MidiOutput>& out) {
    if (index < 0) {
        return kMidiBadDeviceId;
    }
    const auto names = OutputNames();
    if (static_cast<std::size_t>(index) >= names.size()) {
        return kMidiBadDeviceId;
    }
    return OpenOutputNamed(&names[static_cast<std::size_t>(index)], {}, callback, out);
}

MidiResult RtMidiBackend::OpenVirtualInput(const std::string& portName,
                                           MidiDeviceCallback* callback,
                                           std::unique_ptr<MidiInput>& out) {
    // An empty virtual name is rejected before any RtMidi object is made.
    if (portName.empty()) {
        return kMidiInvalidParam;
    }
    // A null source name makes OpenInputNamed create a virtual port instead of connecting.
    return OpenInputNamed(nullptr, portName, callback, out);
}

MidiResult RtMidiBackend::OpenVirtualOutput(const std::string& portName,
                                            MidiDeviceCallback* callback,
                                            std::unique_ptr<MidiOutput>& out) {
    if (portName.empty()) {
        return kMidiInvalidParam;
    }
    if (const MidiResult result = ProbeServer(); result != kMidiOk) {
        return result;  // see OutputNames
    }
    return OpenOutputNamed(nullptr, portName, callback, out);
}

MidiResult RtMidiBackend::OpenInputNamed(const std::string* sourceName,
                                         const std::string& virtualName,
                                         MidiDeviceCallback* callback,
                                         std::unique_ptr<MidiInput>& out) {
    try {
        auto device = std::make_unique<RtMidiInputDevice>(callback, clock_, dropped_);
        const MidiResult result = sourceName != nullptr ? device->Connect(api_, *sourceName)
                                                        : device->CreateVirtual(api_, virtualName);
        // On failure the device is destroyed here and out keeps whatever it held before.
        if (result != kMidiOk) {
            return result;
        }
        // The open report is posted only after a successful connect, so a failed device never
        // reports Open.
        device->ReportOpen();
        out = std::move(device);
        return kMidiOk;
    } catch (const std::bad_alloc&) {
        return kMidiNoMemory;
    } catch (const std::exception&) {
        return kMidiBackendFailure;  // e.g. the device's thread could not start
    }
}

MidiResult RtMidiBackend::OpenOutputNamed(const std::string* destinationName,
                                          const std::string& virtualName,
                                          MidiDeviceCallback* callback,
                                          std::unique_ptr<MidiOutput>& out) {
    try {
        auto device = std::make_unique<RtMidiOutputDevice>(callback, clock_);
        const MidiResult result = destinationName != nullptr
                                      ? device->Connect(api_, *destinationName)
                                      : device->CreateVirtual(api_, virtualName);
        if (result != kMidiOk) {
            return result;
        }
        device->ReportOpen();
        out = std::move(device);
        return kMidiOk;
    } catch (const std::bad_alloc&) {
        return kMidiNoMemory;
    } catch (const std::exception&) {
        return kMidiBackendFailure;
    }
}

}  // namespace tonarch
