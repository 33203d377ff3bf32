/*
 * An in-process MIDI connection for tests, with one input side and one output side, each open at
 * most once at a time. Every open takes a new session number, so handles and queued work from an
 * earlier open find a mismatch and are refused or dropped. Input and Output are thin handles that
 * forward each call to the pair with their session. The pair keeps all state under mutex_ and
 * posts reports, deliveries and sent messages to its SerialWorker, so callbacks arrive on that
 * worker's thread in posting order. Tests inject bytes through the Deliver methods, see sent bytes
 * through the receiver, and make calls fail through SetFaults.
 */
#include "midi/VirtualMidiPair.h"

#include <algorithm>
#include <cstring>

#include "midi/MidiMessageBytes.h"

namespace tonarch {

class VirtualMidiPair::Input : public MidiInput {
public:
    // Holding the pair by shared_ptr keeps it alive as long as the device exists, even after the
    // backend drops it.
    Input(std::shared_ptr<VirtualMidiPair> pair, std::uint64_t session)
        : pair_(std::move(pair)), session_(session) {}
    // A device destroyed without Close still frees its side, but with report false, so no close
    // report is sent.
    ~Input() override {
        if (!closed_) {
            pair_->CloseSide(true, session_, false);
        }
    }
    MidiResult AddBuffer(MidiHeader* header) override {
        return pair_->InputAddBuffer(session_, header);
    }
    MidiResult Start() override { return pair_->InputStart(session_); }
    MidiResult Stop() override { return pair_->InputStop(session_); }
    MidiResult Reset() override { return pair_->InputReset(session_); }
    // closed_ makes a second Close return kMidiInvalidHandle at once and keeps the destructor from
    // closing again.
    MidiResult Close() override {
        if (closed_) {
            return kMidiInvalidHandle;
        }
        closed_ = true;
        return pair_->CloseSide(true, session_, true);
    }

private:
    std::shared_ptr<VirtualMidiPair> pair_;
    std::uint64_t session_;
    bool closed_ = false;
};

class VirtualMidiPair::Output : public MidiOutput {
public:
    Output(std::shared_ptr<VirtualMidiPair> pair, std::uint64_t session)
        : pair_(std::move(pair)), session_(session) {}
    ~Output() override {
        if (!closed_) {
            pair_->CloseSide(false, session_, false);
        }
    }
    MidiResult SendShort(std::uint32_t packed) override {
        return pair_->OutputSendShort(session_, packed);
    }
    MidiResult SendLong(MidiHeader* header) override {
        return pair_->OutputSendLong(session_, header);
    }
    MidiResult Reset() override { return pair_->OutputReset(session_); }
    MidiResult Close() override {
        if (closed_) {
            return kMidiInvalidHandle;
        }
        closed_ = true;
        return pair_->CloseSide(false, session_, true);
    }

private:
    std::shared_ptr<VirtualMidiPair> pair_;
    std::uint64_t session_;
    bool closed_ = false;
};

// Always owned by a shared_ptr, which shared_from_this in the opens and weak_from_this in
// ScheduleOpenReport require.
std::shared_ptr<VirtualMidiPair> VirtualMidiPair::Create(std::string name, Clock& clock) {
    return std::shared_ptr<VirtualMidiPair>(new VirtualMidiPair(std::move(name), clock));
}

VirtualMidiPair::VirtualMidiPair(std::string name, Clock& clock)
    : name_(std::move(name)), clock_(clock), worker_(clock) {}

VirtualMidiPair::~VirtualMidiPair() = default;

void VirtualMidiPair::SetFaults(const VirtualMidiFaults& faults) {
    std::lock_guard<std::mutex> guard(mutex_);
    faults_ = faults;
}

void VirtualMidiPair::SetReceiver(Receiver receiver) {
    std::lock_guard<std::mutex> guard(mutex_);
    receiver_ = std::move(receiver);
}

MidiResult VirtualMidiPair::OpenInput(MidiDeviceCallback* callback,
                                      std::unique_ptr<MidiInput>& out) {
    std::uint64_t session = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // A configured refusal is checked before the busy check, and leaves the side untouched.
        if (faults_.refuseInputOpen != kMidiOk) {
            return faults_.refuseInputOpen;
        }
        if (input_.open) {
            return kMidiAllocated;
        }
        input_.open = true;
        input_.callback = callback;
        // Sessions start at 0, so the first open gets 1; a handle from an earlier open then fails
        // every check. Opening the input also clears started_ and the buffer queue, so nothing
        // carries over.
        session = ++input_.session;
        started_ = false;
        queuedBuffers_.clear();
    }
    out = std::make_unique<Input>(shared_from_this(), session);
    ScheduleOpenReport(true, session);
    return kMidiOk;
}

MidiResult VirtualMidiPair::OpenOutput(MidiDeviceCallback* callback,
                                       std::unique_ptr<MidiOutput>& out) {
    std::uint64_t session = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (faults_.refuseOutputOpen != kMidiOk) {
            return faults_.refuseOutputOpen;
        }
        if (output_.open) {
            return kMidiAllocated;
        }
        output_.open = true;
        output_.callback = callback;
        session = ++output_.session;
    }
    out = std::make_unique<Output>(shared_from_this(), session);
    ScheduleOpenReport(false, session);
    return kMidiOk;
}

void VirtualMidiPair::ScheduleOpenReport(bool isInput, std::uint64_t session) {
    std::uint32_t delay = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (faults_.neverReportOpen) {
            return;
        }
        delay = faults_.openDelayMs;
    }
    // The session is captured, so if the side is closed and reopened before a delayed report runs,
    // Report finds a newer session and drops it.
    auto report = [this, isInput, session] {
        Report(isInput, session, MidiReport::Open, 0, nullptr);
    };
    if (delay == 0) {
        worker_.Post(report);
        return;
    }
    // When the timer fires after the pair is gone, lock fails and nothing is posted.
    std::weak_ptr<VirtualMidiPair> weak = weak_from_this();
    clock_.CallAfter(delay, [weak, report] {
        if (auto self = weak.lock()) {
            self->worker_.Post(report);
        }
    });
}

void VirtualMidiPair::Report(bool isInput, std::uint64_t session, MidiReport report,
                             std::uint32_t shortMessage, MidiHeader* header) {
    MidiDeviceCallback* callback = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const Side& side = isInput ? input_ : output_;
        // Reports for an older session are dropped, such as a delayed open report or a Done for a
        // send from a closed handle.
        if (side.session != session) {
            return;
        }
        callback = side.callback;
    }
    // Only this thread clears callbacks, so the one read above is still live here.
    if (callback != nullptr) {
        callback->OnMidiReport(report, shortMessage, header);
    }
}

MidiResult VirtualMidiPair::CloseSide(bool isInput, std::uint64_t session, bool report) {
    bool wasOpen = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        Side& side = isInput ? input_ : output_;
        // The same handle closing twice passes this check, but wasOpen is then false, so no second
        // close report goes out.
        if (side.session != session) {
            return kMidiInvalidHandle;
        }
        wasOpen = side.open;
        side.open = false;
        // The input also stops and forgets its queued buffers here, so a delivery running later
        // finds none and is counted as dropped.
        if (isInput) {
            started_ = false;
            queuedBuffers_.clear();
        }
    }
    // The callback is cleared on the worker behind everything already posted, so earlier reports
    // still reach it; Flush then waits, so once this returns no more callbacks come for this
    // session.
    worker_.Post([this, isInput, session, report, wasOpen] {
        MidiDeviceCallback* callback = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            Side& side = isInput ? input_ : output_;
            if (side.session == session) {
                callback = side.callback;
                side.callback = nullptr;
            }
        }
        // A close report needs an explicit Close and a side still open: after an unplug, which
        // reported already, Close returns kMidiOk silently.
        if (report && wasOpen && callback != nullptr) {
            callback->OnMidiReport(MidiReport::Close, 0, nullptr);
        }
    });
    worker_.Flush();
    return kMidiOk;
}

void VirtualMidiPair::UnplugInput() {
    // In order with the deliveries posted before it: they arrive, then the device goes.
    worker_.Post([this] { Unplug(true); });
}

void VirtualMidiPair::UnplugOutput() {
    worker_.Post([this] { Unplug(false); });
}

// Runs on the worker; a side already closed or unplugged is left alone. The session stays the
// same, so the handle can still Close.
void VirtualMidiPair::Unplug(bool isInput) {
    MidiDeviceCallback* callback = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        Side& side = isInput ? input_ : output_;
        if (!side.open) {
            return;
        }
        side.open = false;
        callback = side.callback;
        side.callback = nullptr;
        if (isInput) {
            started_ = false;
            queuedBuffers_.clear();
        }
    }
    if (callback != nullptr) {
        callback->OnMidiReport(MidiReport::Close, 0, nullptr);
    }
}

void VirtualMidiPair::Deliver(std::vector<std::uint8_t> message) {
    worker_.Post([this, message = std::move(message)] { RecordInput(message, false); });
}

// The messages arrive as one byte string: two SysEx pieces, for example, become one long message
// spread over buffers.
void VirtualMidiPair::DeliverTogether(const std::vector<std::vector<std::uint8_t>>& messages) {
    std::vector<std::uint8_t> joined;
    for (const auto& message : messages) {
        joined.insert(joined.end(), message.begin(), message.end());
    }
    Deliver(std::move(joined));
}

void VirtualMidiPair::DeliverError(std::vector<std::uint8_t> bytes) {
    worker_.Post([this, bytes = std::move(bytes)] { RecordInput(bytes, true); });
}

void VirtualMidiPair::RecordInput(const std::vector<std::uint8_t>& bytes, bool asError) {
    std::uint64_t session = 0;
    std::uint32_t split = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // A message nobody can take, because the input is closed or not started or the bytes are
        // empty, only raises the drop count.
        if (!input_.open || !started_ || bytes.empty()) {
            ++dropped_;
            return;
        }
        session = input_.session;
        split = faults_.splitSysExAt;
    }
    // Bytes not starting with 0xF0 are packed into the report's 32-bit value; everything else goes
    // into queued buffers.
    if (bytes.front() != 0xF0) {
        const std::uint32_t packed = PackShortMessageBytes(bytes.data(), bytes.size());
        Report(true, session, asError ? MidiReport::Error : MidiReport::Data, packed, nullptr);
        return;
    }
    // A message longer than a buffer continues in the next one, as a driver records it.
    std::size_t offset = 0;
    // Ten bytes into 4-byte buffers fill three buffers with 4, 4 and 2 bytes, one report each. If
    // buffers run out midway, the rest is lost and counted as one drop.
    while (offset < bytes.size()) {
        MidiHeader* header = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            // The session is checked again for each buffer because the lock is released between
            // buffers.
            if (queuedBuffers_.empty() || input_.session != session) {
                ++dropped_;
                return;
            }
            header = queuedBuffers_.front();
            queuedBuffers_.pop_front();
        }
        std::size_t room = header->bufferLength;
        // splitSysExAt caps each piece below the buffer length: split 3 with 8-byte buffers gives
        // pieces of 3.
        if (split != 0) {
            room = std::min<std::size_t>(room, split);
        }
        const std::size_t count = std::min(room, bytes.size() - offset);
        std::memcpy(header->data, bytes.data() + offset, count);
        header->bytesRecorded = static_cast<std::uint32_t>(count);
        offset += count;
        Report(true, session, asError ? MidiReport::LongError : MidiReport::LongData, 0, header);
    }
}

// Each buffer comes back as LongData with bytesRecorded still 0 from InputAddBuffer, one report
// per buffer, in queue order.
void VirtualMidiPair::ReturnQueuedBuffers() {
    for (;;) {
        MidiHeader* header = nullptr;
        std::uint64_t session = 0;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (queuedBuffers_.empty()) {
                return;
            }
            header = queuedBuffers_.front();
            queuedBuffers_.pop_front();
            session = input_.session;
        }
        Report(true, session, MidiReport::LongData, 0, header);
    }
}

MidiResult VirtualMidiPair::InputAddBuffer(std::uint64_t session, MidiHeader* header) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (input_.session != session || !input_.open) {
        return kMidiInvalidHandle;
    }
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0) {
        return kMidiInvalidParam;
    }
    // failAddBuffers counts down: that many next calls return addBufferError and queue nothing.
    if (faults_.failAddBuffers > 0) {
        --faults_.failAddBuffers;
        return faults_.addBufferError;
    }
    // Zeroed so a buffer handed back by reset reports no data.
    header->bytesRecorded = 0;
    queuedBuffers_.push_back(header);
    return kMidiOk;
}

MidiResult VirtualMidiPair::InputStart(std::uint64_t session) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (input_.session != session || !input_.open) {
        return kMidiInvalidHandle;
    }
    if (faults_.startError != kMidiOk) {
        return faults_.startError;
    }
    started_ = true;
    return kMidiOk;
}

MidiResult VirtualMidiPair::InputStop(std::uint64_t session) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (input_.session != session || !input_.open) {
        return kMidiInvalidHandle;
    }
    started_ = false;
    return kMidiOk;
}

MidiResult VirtualMidiPair::InputReset(std::uint64_t session) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (input_.session != session || !input_.open) {
            return kMidiInvalidHandle;
        }
        // Clearing started_ first makes deliveries still queued drop when they run; the buffers
        // are then returned behind them, and Flush makes all returns reported before Reset
        // returns.
        started_ = false;
    }
    worker_.Post([this] { ReturnQueuedBuffers(); });
    worker_.Flush();
    return kMidiOk;
}

MidiResult VirtualMidiPair::CheckSend(std::uint64_t session) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (output_.session != session || !output_.open) {
        return kMidiInvalidHandle;
    }
    // failSends counts down like failAddBuffers; a failed send posts nothing.
    if (faults_.failSends > 0) {
        --faults_.failSends;
        return faults_.sendError;
    }
    return kMidiOk;
}

MidiResult VirtualMidiPair::OutputSendShort(std::uint64_t session, std::uint32_t packed) {
    auto bytes = ShortMessageBytes(packed);
    if (bytes.empty()) {
        return kMidiInvalidParam;
    }
    if (const MidiResult result = CheckSend(session); result != kMidiOk) {
        return result;
    }
    // The receiver is copied under the lock and called with mutex_ released, so it may call the
    // pair's locking methods.
    worker_.Post([this, bytes = std::move(bytes)] {
        Receiver receiver;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            receiver = receiver_;
        }
        if (receiver) {
            receiver(bytes);
        }
    });
    return kMidiOk;
}

MidiResult VirtualMidiPair::OutputSendLong(std::uint64_t session, MidiHeader* header) {
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0) {
        return kMidiInvalidParam;
    }
    if (const MidiResult result = CheckSend(session); result != kMidiOk) {
        return result;
    }
    // The whole bufferLength is copied now, not bytesRecorded; the Done report after the receiver
    // runs hands the header back to the sender.
    std::vector<std::uint8_t> bytes(header->data, header->data + header->bufferLength);
    worker_.Post([this, session, header, bytes = std::move(bytes)] {
        Receiver receiver;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            receiver = receiver_;
        }
        if (receiver) {
            receiver(bytes);
        }
        Report(false, session, MidiReport::Done, 0, header);
    });
    return kMidiOk;
}

MidiResult VirtualMidiPair::OutputReset(std::uint64_t session) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (output_.session != session || !output_.open) {
            return kMidiInvalidHandle;
        }
        if (faults_.outputResetError != kMidiOk) {
            return faults_.outputResetError;
        }
    }
    // Waits until every send posted before has reached the receiver and reported Done.
    worker_.Flush();
    return kMidiOk;
}

void VirtualMidiPair::Flush() {
    worker_.Flush();
}

bool VirtualMidiPair::InputOpen() {
    std::lock_guard<std::mutex> guard(mutex_);
    return input_.open;
}

bool VirtualMidiPair::OutputOpen() {
    std::lock_guard<std::mutex> guard(mutex_);
    return output_.open;
}

bool VirtualMidiPair::InputStarted() {
    std::lock_guard<std::mutex> guard(mutex_);
    return started_;
}

std::size_t VirtualMidiPair::QueuedInputBuffers() {
    std::lock_guard<std::mutex> guard(mutex_);
    return queuedBuffers_.size();
}

// Counts every delivery, or rest of one, that found no open, started input or no free buffer.
std::size_t VirtualMidiPair::DroppedInputMessages() {
    std::lock_guard<std::mutex> guard(mutex_);
    return dropped_;
}

}  // namespace tonarch
