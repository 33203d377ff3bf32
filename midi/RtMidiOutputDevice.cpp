#include "midi/RtMidiOutputDevice.h"

#include <exception>

#include "midi/MidiMessageBytes.h"
#include "midi/RtMidiPorts.h"

namespace tonarch {

namespace {
// Our own port's name on the server, under the client's name.
constexpr const char* kOutputPortName = "output";
}  // namespace

RtMidiOutputDevice::RtMidiOutputDevice(MidiDeviceCallback* callback, Clock& clock)
    : callback_(callback), worker_(clock) {}

RtMidiOutputDevice::~RtMidiOutputDevice() {
    silent_ = true;
    // Behind what is still queued: worker_ sends that without reports, closes, and stops.
    worker_.Post([this] { ClosePort(midi_); });
}

MidiResult RtMidiOutputDevice::Connect(MidiApi api, const std::string& destinationName) {
    return OpenWith(api, [this, &destinationName](RtMidiOut& midi) {
        return OpenNamedRtMidiPort(midi, trap_, destinationName, kOutputPortName);
    });
}

MidiResult RtMidiOutputDevice::CreateVirtual(MidiApi api, const std::string& portName) {
    return OpenWith(api, [this, &portName](RtMidiOut& midi) {
        return OpenVirtualRtMidiPort(midi, trap_, portName);
    });
}

MidiResult RtMidiOutputDevice::OpenWith(MidiApi api,
                                        const std::function<MidiResult(RtMidiOut&)>& open) {
    api_ = api;
    std::unique_ptr<RtMidiOut> midi;
    if (const MidiResult result = CreateRtMidiOut(api, trap_, midi); result != kMidiOk) {
        return result;
    }
    MidiResult result = kMidiOk;
    try {
        result = open(*midi);
    } catch (const RtMidiError& error) {
        result = ResultFromRtMidiError(error.getType());
        if (result == kMidiOk) {
            result = kMidiBackendFailure;  // thrown, so not a mere warning
        }
    } catch (const std::exception&) {
        result = kMidiBackendFailure;
    }
    if (result == kMidiOk) {
        midi_ = std::move(midi);
    } else {
        ClosePort(midi);
    }
    return result;
}

void RtMidiOutputDevice::ReportOpen() {
    worker_.Post([this] { Report(MidiReport::Open, 0, nullptr); });
}

void RtMidiOutputDevice::Send(const std::vector<std::uint8_t>& bytes) {
    if (!midi_) {
        return;  // closed while this was queued
    }
    trap_.Clear();
    try {
        midi_->sendMessage(bytes.data(), bytes.size());
    } catch (const std::exception&) {
        // The message is lost; the sender still gets its buffer back.
    }
    trap_.TakeResult();
}

void RtMidiOutputDevice::ClosePort(std::unique_ptr<RtMidiOut>& midi) {
    if (!midi) {
        return;
    }
    LetJackSettle(api_);  // notices of earlier changes in the graph have been handled
    try {
        midi->closePort();  // a process cycle starting now finds no port...
    } catch (const std::exception&) {
        // Closing goes on regardless; the destructor below closes what is left.
    }
    LetJackSettle(api_);  // ...and one already running has finished
    midi.reset();         // frees the library's buffer, then closes its client
}

void RtMidiOutputDevice::Report(MidiReport report, std::uint32_t shortMessage, MidiHeader* header) {
    if (silent_.load() || callback_ == nullptr) {
        return;
    }
    callback_->OnMidiReport(report, shortMessage, header);
}

MidiResult RtMidiOutputDevice::SendShort(std::uint32_t packed) {
    std::vector<std::uint8_t> bytes = ShortMessageBytes(packed);
    if (bytes.empty()) {
        return kMidiInvalidParam;
    }
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    worker_.Post([this, bytes = std::move(bytes)] { Send(bytes); });
    return kMidiOk;
}

MidiResult RtMidiOutputDevice::SendLong(MidiHeader* header) {
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0) {
        return kMidiInvalidParam;
    }
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    std::vector<std::uint8_t> bytes(header->data, header->data + header->bufferLength);
    worker_.Post([this, header, bytes = std::move(bytes)] {
        Send(bytes);
        Report(MidiReport::Done, 0, header);
    });
    return kMidiOk;
}

MidiResult RtMidiOutputDevice::Reset() {
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    // On the device's own thread (from a report) this returns at once: what is queued behind
    // the report cannot run before it ends.
    worker_.Flush();
    return kMidiOk;
}

MidiResult RtMidiOutputDevice::Close() {
    if (worker_.OnWorkerThread()) {
        return kMidiNotReady;  // waiting for the device's thread from that thread never ends
    }
    if (!open_.exchange(false)) {
        return kMidiInvalidHandle;
    }
    // Queued behind every send, so all of them have gone out and been reported before.
    worker_.Post([this] {
        Report(MidiReport::Close, 0, nullptr);
        silent_ = true;
        ClosePort(midi_);
    });
    worker_.Flush();
    return kMidiOk;
}

}  // namespace tonarch
