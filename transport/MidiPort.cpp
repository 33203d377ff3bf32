#include "transport/MidiPort.h"

#include <cstring>

#include "midi/MidiMessageBytes.h"
#include "platform/UserMessages.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/TraceKey.h"
#include "transport/DumpFile.h"
#include "transport/ShortMessageDescription.h"

namespace tonarch {

namespace {
constexpr int kInitialPoolSize = 20;
constexpr int kQueuedInputBuffers = 10;
constexpr std::size_t kErrorTextLimit = 256;
constexpr int kDescribeLevel = 4;
}  // namespace

TPtr<_MidiBuffer> MidiPort::BufferPool::Acquire() {
    TPtr<_MidiBuffer> buffer;
    if (!Pop(buffer)) {
        buffer = TPtr<_MidiBuffer>(new _MidiBuffer);
    }
    return buffer;
}

MidiPort::MidiPort(bool mainPort, MidiDevices& midiDevices, Clock& portClock)
    : devices_(midiDevices),
      clock_(portClock),
      isMainPort_(mainPort),
      notifyMessage_(RegisterWindowMessage("TonarchMidiNotify")),
      window_(this, portClock) {
    TONARCH_LOG_CALL(kLogTrace, "()");
    // Only the module's port keeps dump files; another port starting later must not wipe them.
    if (isMainPort_) {
        dumpInPath_ = ReadTraceText("TonarchDumpIn");
        dumpOutPath_ = ReadTraceText("TonarchDumpOut");
        ResetDumpFile(dumpInPath_);
        ResetDumpFile(dumpOutPath_);
    }
    for (BufferPool* pool : {&inPool_, &outPool_}) {
        TPtr<_MidiBuffer> made[kInitialPoolSize];
        for (auto& buffer : made) {
            buffer = pool->Acquire();
        }
        for (auto& buffer : made) {
            pool->Push(buffer);
        }
    }
}

MidiPort::~MidiPort() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    // No virtual dispatch from here: a derived port is closed by its owner before it goes.
    MidiPort::ClosePort();
}

bool MidiPort::OpenPort(int inputDevice, int outputDevice, std::uint32_t timeout) {
    TONARCH_LOG_CALL(kLogTrace, "(0x%x, 0x%x)", inputDevice, outputDevice);
    connectTimeout_ = timeout;
    ClosePort();
    {
        // The pair connects when every device asked for has reported open; a device that fails
        // to open keeps it from connecting, so the connect timer reports it.
        std::lock_guard<std::mutex> guard(lock_);
        requestedFlags_ =
            (inputDevice != -1 ? kInputOpenFlag : 0u) | (outputDevice != -1 ? kOutputOpenFlag : 0u);
    }

    if (inputDevice != -1) {
        TONARCH_LOG(kLogInfo, "Opening MIDI Input port");
        const MidiResult result = devices_.OpenInput(inputDevice, &inputCallback_, inputHandle_);
        if (result != kMidiOk) {
            inputHandle_.reset();
            TONARCH_LOG(kLogWarning, "Failed to open MIDI input Port (0x%x %s)", result,
                        GetErrorText(true, result));
        } else {
            for (int i = 0; i < kQueuedInputBuffers; ++i) {
                if (!PrepareAndAdd(inPool_.Acquire())) {
                    ClosePort();
                    return false;
                }
            }
            if (const MidiResult started = inputHandle_->Start(); started != kMidiOk) {
                TONARCH_LOG(kLogWarning, "Failed to start MIDI input Port (0x%x %s)", started,
                            GetErrorText(true, started));
                ClosePort();
                return false;
            }
            TONARCH_LOG(kLogTrace, "Successfully opened input port %d (%s)", inputDevice,
                        GetDeviceName(true, inputDevice));
        }
    }

    if (outputDevice != -1) {
        TONARCH_LOG(kLogInfo, "Opening MIDI Output port");
        std::unique_lock<std::mutex> sending(sendLock_);
        const MidiResult result =
            devices_.OpenOutput(outputDevice, &outputCallback_, outputHandle_);
        sending.unlock();
        if (result != kMidiOk) {
            sending.lock();
            outputHandle_.reset();
            sending.unlock();
            TONARCH_LOG(kLogWarning, "Failed to open MIDI output Port (0x%x %s)", result,
                        GetErrorText(false, result));
            ClosePort();
        } else {
            if (const MidiResult reset = outputHandle_->Reset(); reset != kMidiOk) {
                TONARCH_LOG(kLogWarning, "Failed to reset MIDI output Port (0x%x %s)", reset,
                            GetErrorText(false, reset));
                ClosePort();
                return false;
            }
            TONARCH_LOG(kLogTrace, "Successfully opened output port %d (%s)", outputDevice,
                        GetDeviceName(false, outputDevice));
        }
    }

    window_.SetTimer(kConnectTimerId, connectTimeout_);
    connectTimer_ = kConnectTimerId;
    return true;
}

void MidiPort::KillConnectTimer() {
    if (connectTimer_ != 0) {
        window_.KillTimer(connectTimer_);
        connectTimer_ = 0;
    }
}

bool MidiPort::ClosePort() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    KillConnectTimer();
    if (inputHandle_) {
        TONARCH_LOG(kLogInfo, "Closing MIDI input port");
        inputHandle_->Reset();
        inputHandle_->Close();
        inputHandle_.reset();
    }
    {
        // A sender on another thread (the keyboard's tick) never meets a device being closed.
        std::lock_guard<std::mutex> sending(sendLock_);
        if (outputHandle_) {
            TONARCH_LOG(kLogInfo, "Closing MIDI output port");
            outputHandle_->Reset();
            outputHandle_->Close();
            outputHandle_.reset();
        }
    }
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& [header, buffer] : inInUse_) {
        inPool_.Push(buffer);
    }
    inInUse_.clear();
    for (auto& [header, buffer] : outInUse_) {
        outPool_.Push(buffer);
    }
    outInUse_.clear();
    dataQueue_.Clear();
    errorQueue_.Clear();
    return true;
}

bool MidiPort::Send(std::uint32_t message) {
    TONARCH_LOG_CALL(kLogTrace, "(0x%x)", message);
    // Outside the send lock: what waits to go out before this message is sent through here too.
    BeforeSend(ShortMessageLength(static_cast<std::uint8_t>(message & 0xFF)));
    return SendShortLocked(message);
}

bool MidiPort::SendFromAnyThread(std::uint32_t message) {
    TONARCH_LOG_CALL(kLogTrace, "(0x%x)", message);
    return SendShortLocked(message);
}

bool MidiPort::SendShortLocked(std::uint32_t message) {
    // Short messages may come from the keyboard's tick thread as well as from this port's own
    // thread; a device takes one message at a time.
    std::lock_guard<std::mutex> sending(sendLock_);
    if (!outputHandle_) {
        return false;
    }
    if (GetLogger().GetLevel() >= kDescribeLevel) {
        const std::string description = DescribeShortMessage(message, isMainPort_ ? "A" : "B");
        if (!description.empty()) {
            TONARCH_LOG(kDescribeLevel, "%s", description);
        }
    }
    return outputHandle_->SendShort(message) == kMidiOk;
}

bool MidiPort::Send(const std::uint8_t* bytes, std::size_t count) {
    TONARCH_LOG_CALL(kLogTrace, "(0x%x, %d)", static_cast<const void*>(bytes), count);
    if (bytes == nullptr || count < 1) {
        TONARCH_LOG(kLogWarning, "Cannot send an empty message");
        return false;
    }
    if (count > _MidiBuffer::kSize) {
        TONARCH_LOG(kLogWarning, "Cannot send messages larger than preconfigured size");
        return false;
    }
    // Outside the send lock: what waits to go out before this message is sent through here too.
    BeforeSend(count);
    std::lock_guard<std::mutex> sending(sendLock_);
    if (!outputHandle_) {
        return false;
    }
    {
        // Held until the driver has the buffer, so its "done" report (the same lock) cannot run
        // before the buffer is recorded in use.
        std::lock_guard<std::mutex> guard(lock_);
        TPtr<_MidiBuffer> buffer = outPool_.Acquire();
        if (!outInUse_.emplace(&buffer->header, buffer).second) {
            TONARCH_LOG(kLogWarning, "Failed to insert output buffer 0x%x",
                        static_cast<const void*>(&buffer->header));
            outPool_.Push(buffer);
            return false;
        }
        std::memcpy(buffer->data.data(), bytes, count);
        buffer->header.data = buffer->data.data();
        buffer->header.bufferLength = static_cast<std::uint32_t>(count);
        buffer->header.bytesRecorded = 0;
        if (const MidiResult result = outputHandle_->SendLong(&buffer->header); result != kMidiOk) {
            TONARCH_LOG(kLogWarning, "Failed to send output buffer (0x%x %s)", result,
                        GetErrorText(false, result));
            outInUse_.erase(&buffer->header);
            outPool_.Push(buffer);
            return false;
        }
        if (isMainPort_) {
            AppendToDumpFile(dumpOutPath_, bytes, count);
        }
        LogState("Sent outgoing message", buffer.get());
    }
    OnLongDataSent(bytes, count);
    return true;
}

bool MidiPort::PrepareAndAdd(TPtr<_MidiBuffer> buffer) {
    TONARCH_LOG_CALL(kLogTrace, "(0x%x)", static_cast<const void*>(buffer.get()));
    if (!buffer) {
        return false;
    }
    buffer->Arm();
    std::lock_guard<std::mutex> guard(lock_);
    // Recorded before the driver has it: the input callback looks it up under the port's lock.
    inInUse_[&buffer->header] = buffer;
    const MidiResult result =
        inputHandle_ ? inputHandle_->AddBuffer(&buffer->header) : MidiResult{kMidiInvalidHandle};
    if (result != kMidiOk) {
        inInUse_.erase(&buffer->header);
        inPool_.Push(buffer);
        TONARCH_LOG(kLogWarning, "Failed to prepare MIDI input Port buffer (0x%x %s)", result,
                    GetErrorText(true, result));
        return false;
    }
    LogState("Buffer Prepare and Add", buffer.get());
    return true;
}

bool MidiPort::PopIncoming(InQueue& queue, const char* method, TPtr<_MidiBuffer>& buffer) {
    TONARCH_LOG(kLogTrace, "%s(0x%x)", method, static_cast<const void*>(buffer.get()));
    std::lock_guard<std::mutex> guard(lock_);
    if (!queue.Pop(buffer)) {
        return false;
    }
    if (isMainPort_) {
        const auto recorded = buffer->Recorded();
        AppendToDumpFile(dumpInPath_, recorded.data(), recorded.size());
    }
    return true;
}

bool MidiPort::GetIncomingMessage(TPtr<_MidiBuffer>& buffer) {
    return PopIncoming(dataQueue_, "MidiPort::GetIncomingMessage", buffer);
}

bool MidiPort::GetIncomingError(TPtr<_MidiBuffer>& buffer) {
    return PopIncoming(errorQueue_, "MidiPort::GetIncomingError", buffer);
}

bool MidiPort::ReleaseIncomingMessage(TPtr<_MidiBuffer> buffer) {
    TONARCH_LOG_CALL(kLogTrace, "(0x%x)", static_cast<const void*>(buffer.get()));
    return PrepareAndAdd(std::move(buffer));
}

bool MidiPort::PumpMessages() {
    return window_.Pump(kPumpWaitMs);
}

void MidiPort::SimulateConnect() {
    Notify(kNotifyConnect);
}

void MidiPort::SimulateDisconnect() {
    Notify(kNotifyDisconnect);
}

std::string MidiPort::GetErrorText(bool isInput, MidiResult code) {
    std::string text = devices_.ErrorText(isInput, code);
    if (text.size() > kErrorTextLimit) {
        text.resize(kErrorTextLimit);
    }
    return text;
}

std::string MidiPort::GetDeviceName(bool isInput, int device) {
    return isInput ? devices_.InputName(device) : devices_.OutputName(device);
}

void MidiPort::LogState(const char* label, const _MidiBuffer* buffer) {
    TONARCH_LOG(kLogTrace,
                "MIDI State: %s 0x%x Input Free: %d, InDataQ: %d, InErrorQ: %d, InUse: %d, "
                "Output Free: %d, InUse: %d",
                label, static_cast<const void*>(buffer), inPool_.Size(), dataQueue_.Size(),
                errorQueue_.Size(), inInUse_.size(), outPool_.Size(), outInUse_.size());
}

void MidiPort::Notify(MidiNotification code, std::intptr_t data) {
    window_.Post(notifyMessage_, code, data);
}

std::int32_t MidiPort::OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                             std::intptr_t data, bool& handled) {
    handled = false;
    if (message == notifyMessage_) {
        const auto packed = static_cast<std::uint32_t>(data);
        switch (code) {
            case kNotifyConnect:
                OnConnect();
                break;
            case kNotifyIncomingMessage:
                OnIncomingMessage();
                break;
            case kNotifyIncomingError:
                OnIncomingError();
                break;
            case kNotifyDisconnect:
                OnDisconnect();
                break;
            case kNotifyShortData:
                OnShortData(packed);
                break;
            case kNotifyShortError:
                OnShortError(packed);
                break;
            case kNotifyShortSent:
                OnShortSent(packed);
                break;
            default:
                break;
        }
    } else if (message == kHiddenWindowTimer) {
        // The connect timer fired before the pair connected. A pair that connected meanwhile has
        // its connect notification on the way, which stops the timer.
        if (connected_.load()) {
            return 0;
        }
        ClosePort();
        ShowMessage(nullptr, kMessageBoxOk, true,
                    isMainPort_ ? kMessageDeviceNotResponding : kMessageControllerNotResponding);
    }
    return 0;
}

void MidiPort::OnConnect() {
    KillConnectTimer();
}

void MidiPort::DeviceCallback::OnMidiReport(MidiReport report, std::uint32_t shortMessage,
                                            MidiHeader* header) {
    if (isInput_) {
        port_.OnInputReport(report, shortMessage, header);
    } else {
        port_.OnOutputReport(report, header);
    }
}

void MidiPort::OnDeviceOpened(std::uint32_t flag) {
    bool nowConnected = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const std::uint32_t flags = openFlags_.fetch_or(flag) | flag;
        if (!connected_.load() && requestedFlags_ != 0 &&
            (flags & requestedFlags_) == requestedFlags_) {
            connected_.store(true);
            nowConnected = true;
        }
    }
    if (nowConnected) {
        Notify(kNotifyConnect);
    }
}

void MidiPort::OnDeviceClosed(std::uint32_t flag) {
    bool nowDisconnected = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        openFlags_.fetch_and(~flag);
        if (connected_.load()) {
            connected_.store(false);
            nowDisconnected = true;
        }
    }
    if (nowDisconnected) {
        Notify(kNotifyDisconnect);
    }
}

void MidiPort::OnInputReport(MidiReport report, std::uint32_t shortMessage, MidiHeader* header) {
    switch (report) {
        case MidiReport::Open:
            OnDeviceOpened(kInputOpenFlag);
            break;
        case MidiReport::Close:
            OnDeviceClosed(kInputOpenFlag);
            break;
        case MidiReport::Data:
            Notify(kNotifyShortData, static_cast<std::intptr_t>(shortMessage));
            break;
        case MidiReport::Error:
            Notify(kNotifyShortError, static_cast<std::intptr_t>(shortMessage));
            break;
        case MidiReport::LongData:
        case MidiReport::LongError: {
            const bool isError = report == MidiReport::LongError;
            bool queued = false;
            {
                std::lock_guard<std::mutex> guard(lock_);
                auto found = inInUse_.find(header);
                if (found != inInUse_.end()) {
                    TPtr<_MidiBuffer> buffer = found->second;
                    inInUse_.erase(found);
                    LogState("Receive input", buffer.get());
                    (isError ? errorQueue_ : dataQueue_).Push(buffer);
                    queued = true;
                } else {
                    TONARCH_LOG(kLogWarning, "Failed to remove buffer in MidiInProc\n");
                }
            }
            if (queued) {
                Notify(isError ? kNotifyIncomingError : kNotifyIncomingMessage);
            }
            break;
        }
        case MidiReport::Done:
            break;
    }
}

void MidiPort::OnOutputReport(MidiReport report, MidiHeader* header) {
    switch (report) {
        case MidiReport::Open:
            OnDeviceOpened(kOutputOpenFlag);
            break;
        case MidiReport::Close:
            OnDeviceClosed(kOutputOpenFlag);
            break;
        case MidiReport::Done: {
            std::lock_guard<std::mutex> guard(lock_);
            auto found = outInUse_.find(header);
            if (found != outInUse_.end()) {
                TPtr<_MidiBuffer> buffer = found->second;
                outInUse_.erase(found);
                outPool_.Push(buffer);
                LogState("Outgoing MIDI message complete", buffer.get());
            } else {
                TONARCH_LOG(kLogWarning, "Failed to remove buffer 0x%x in MidiOutProc\n",
                            static_cast<const void*>(header));
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace tonarch
