#include "midi/RtMidiInputDevice.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "midi/RtMidiPorts.h"

namespace tonarch {

namespace {
// Our own port's name on the server, under the client's name.
constexpr const char* kInputPortName = "input";
// A held SysEx goes on once its whole length is queued, or this much for a longer one, which
// then fills the buffers its owner hands back as it goes (four of the transport's 1 KB buffers:
// any single dump of the family fits).
constexpr std::size_t kWholeMessageRoom = 4096;
// Held deliveries beyond this go to the recorder at once, which drops what finds no buffer, as
// a driver does: an owner that gives no buffer back for a megabyte of input has stopped reading.
constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 20;
constexpr std::uint8_t kSysExStatus = 0xF0;
}  // namespace

RtMidiInputDevice::RtMidiInputDevice(MidiDeviceCallback* callback, Clock& clock,
                                     std::shared_ptr<std::atomic<std::uint64_t>> dropCounter)
    : callback_(callback),
      dropCounter_(std::move(dropCounter)),
      recorder_([this](MidiReport report, std::uint32_t shortMessage,
                       MidiHeader* header) { Report(report, shortMessage, header); },
                dropCounter_.get()),
      worker_(clock) {}

RtMidiInputDevice::~RtMidiInputDevice() {
    ClosePort();
    silent_ = true;
    // worker_ now runs what is still queued, without a report, and stops.
}

MidiResult RtMidiInputDevice::Connect(MidiApi api, const std::string& sourceName) {
    return OpenWith(api, [this, &sourceName](RtMidiIn& midi) {
        return OpenNamedRtMidiPort(midi, trap_, sourceName, kInputPortName);
    });
}

MidiResult RtMidiInputDevice::CreateVirtual(MidiApi api, const std::string& portName) {
    return OpenWith(api, [this, &portName](RtMidiIn& midi) {
        return OpenVirtualRtMidiPort(midi, trap_, portName);
    });
}

MidiResult RtMidiInputDevice::OpenWith(MidiApi api,
                                       const std::function<MidiResult(RtMidiIn&)>& open) {
    api_ = api;
    std::unique_ptr<RtMidiIn> midi;
    if (const MidiResult result = CreateRtMidiIn(api, trap_, midi); result != kMidiOk) {
        return result;
    }
    MidiResult result = kMidiOk;
    try {
        midi->setCallback(&RtMidiInputDevice::OnLibraryInput, this);
        midi_ = std::move(midi);
        accepting_ = true;
        result = open(*midi_);
    } catch (const RtMidiError& error) {
        result = ResultFromRtMidiError(error.getType());
        if (result == kMidiOk) {
            result = kMidiBackendFailure;  // thrown, so not a mere warning
        }
    } catch (const std::exception&) {
        result = kMidiBackendFailure;
    }
    if (result != kMidiOk) {
        ClosePort();
    }
    return result;
}

void RtMidiInputDevice::ReportOpen() {
    worker_.Post([this] { Report(MidiReport::Open, 0, nullptr); });
}

void RtMidiInputDevice::OnLibraryInput(double /*timeStamp*/, std::vector<unsigned char>* message,
                                       void* user) {
    auto* device = static_cast<RtMidiInputDevice*>(user);
    if (message == nullptr || message->empty() || !device->accepting_.load()) {
        return;
    }
    try {
        std::vector<std::uint8_t> bytes(message->begin(), message->end());
        device->worker_.Post(
            [device, bytes = std::move(bytes)]() mutable { device->Deliver(std::move(bytes)); });
    } catch (const std::exception&) {
        // Out of memory on the library's thread: nothing may unwind into the library, and the
        // message is lost like any other that finds no room.
        device->dropCounter_->fetch_add(1);
    }
}

void RtMidiInputDevice::Deliver(std::vector<std::uint8_t> bytes) {
    heldBytes_ += bytes.size();
    held_.push_back(std::move(bytes));
    DeliverHeld();
}

void RtMidiInputDevice::DeliverHeld() {
    while (!held_.empty()) {
        const std::vector<std::uint8_t>& front = held_.front();
        const bool needsBuffers = recorder_.Started() && front.front() == kSysExStatus;
        const bool fits = recorder_.Room() >= std::min(front.size(), kWholeMessageRoom);
        if (needsBuffers && !fits && heldBytes_ <= kMaxHeldBytes) {
            return;  // the next buffer the owner queues brings it on
        }
        const std::vector<std::uint8_t> bytes = std::move(held_.front());
        held_.pop_front();
        heldBytes_ -= bytes.size();
        // A report may reset the recorder or queue buffers; the loop looks again each time.
        recorder_.Receive(bytes.data(), bytes.size());
    }
}

void RtMidiInputDevice::DropHeld() {
    if (!held_.empty()) {
        dropCounter_->fetch_add(held_.size());
    }
    held_.clear();
    heldBytes_ = 0;
}

void RtMidiInputDevice::Report(MidiReport report, std::uint32_t shortMessage, MidiHeader* header) {
    if (silent_.load() || callback_ == nullptr) {
        return;
    }
    callback_->OnMidiReport(report, shortMessage, header);
}

void RtMidiInputDevice::RunOnDeviceThread(const std::function<void()>& task) {
    if (worker_.OnWorkerThread()) {
        task();
        return;
    }
    worker_.Post(task);
    worker_.Flush();
}

void RtMidiInputDevice::ClosePort() {
    accepting_ = false;
    if (midi_) {
        LetJackSettle(api_);
        // The library's destructor closes the port and stops its thread (ALSA) or its server
        // client (JACK); no delivery comes after it.
        midi_.reset();
    }
}

MidiResult RtMidiInputDevice::AddBuffer(MidiHeader* header) {
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0) {
        return kMidiInvalidParam;
    }
    worker_.Post([this, header] {
        recorder_.AddBuffer(header);
        DeliverHeld();
    });
    return kMidiOk;
}

MidiResult RtMidiInputDevice::Start() {
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    worker_.Post([this] { recorder_.Start(); });
    return kMidiOk;
}

MidiResult RtMidiInputDevice::Stop() {
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    RunOnDeviceThread([this] {
        DropHeld();
        recorder_.Stop();
    });
    return kMidiOk;
}

MidiResult RtMidiInputDevice::Reset() {
    if (!open_.load()) {
        return kMidiInvalidHandle;
    }
    RunOnDeviceThread([this] {
        DropHeld();
        recorder_.Reset();
    });
    return kMidiOk;
}

MidiResult RtMidiInputDevice::Close() {
    if (worker_.OnWorkerThread()) {
        return kMidiNotReady;  // waiting for the device's thread from that thread never ends
    }
    if (!open_.exchange(false)) {
        return kMidiInvalidHandle;
    }
    ClosePort();
    worker_.Post([this] {
        // Buffers still queued stay with the caller: Reset is the way to get them back.
        DropHeld();
        recorder_.Discard();
        Report(MidiReport::Close, 0, nullptr);
        silent_ = true;
    });
    worker_.Flush();
    return kMidiOk;
}

}  // namespace tonarch
