/*
 * Connects a VirtualModulePort to an in-process VirtualMidiPair. Bytes the editor sends reach
 * OnMessageFromEditor and are split into single messages. Each message is handed to the port
 * either on the pair's own thread or by posting it to a SerialWorker in own-thread mode. The
 * port's replies return through a sink that delivers one message alone or several together, and a
 * disconnect unplugs both devices of the pair.
 */
#include "emulator/attachments/PairAttachment.h"

#include "protocol/SysExFraming.h"

namespace tonarch::emulator {

PairAttachment::PairAttachment(VirtualModulePort& port, std::shared_ptr<VirtualMidiPair> pair,
                               AttachMode mode, Clock& clock)
    : port_(port), pair_(std::move(pair)), mode_(mode) {
    if (mode_ == AttachMode::kOwnThread) {
        worker_.emplace(clock);
    }
    // The sink and the disconnect handler hold only a weak pointer, so they never keep the pair
    // alive; once the pair is gone, replies are dropped.
    std::weak_ptr<VirtualMidiPair> weak = pair_;
    port_.SetSink([weak](const std::vector<SysExBytes>& messages) {
        const auto target = weak.lock();
        if (!target) {
            return;
        }
        if (messages.size() == 1) {
            target->Deliver(messages.front());
        } else {
            target->DeliverTogether(messages);
        }
    });
    port_.SetDisconnectHandler([weak] {
        if (const auto target = weak.lock()) {
            target->UnplugInput();
            target->UnplugOutput();
        }
    });
    pair_->SetReceiver(
        [this](const std::vector<std::uint8_t>& bytes) { OnMessageFromEditor(bytes); });
}

// The receiver is cleared and the pair flushed first, so that nothing new is posted. The worker is
// destroyed next, and only then are the sink and the disconnect handler removed.
PairAttachment::~PairAttachment() {
    pair_->SetReceiver(nullptr);
    pair_->Flush();
    worker_.reset();
    port_.SetSink(nullptr);
    port_.SetDisconnectHandler(nullptr);
}

void PairAttachment::OnMessageFromEditor(const std::vector<std::uint8_t>& bytes) {
    // One long send may carry several messages; each reaches the modules on its own.
    std::span<const std::uint8_t> rest(bytes);
    while (!rest.empty()) {
        const MessageSpan span = NextMessage(rest);
        if (span.length == 0) {
            break;
        }
        // The message is copied because in own-thread mode it must outlive bytes, which belongs to
        // the caller.
        std::vector<std::uint8_t> message(rest.begin(),
                                          rest.begin() + static_cast<std::ptrdiff_t>(span.length));
        rest = rest.subspan(span.length);
        // An incomplete tail is consumed and discarded, not held for a later send.
        if (!span.complete) {
            continue;
        }
        if (worker_) {
            worker_->Post([this, message = std::move(message)] { port_.Receive(message); });
        } else {
            port_.Receive(message);
        }
    }
}

void PairAttachment::SetPairFaults(const VirtualMidiFaults& faults) {
    // A split set by SplitRepliesAt survives a change of the pair's other faults.
    const std::uint32_t split = faults_.splitSysExAt;
    faults_ = faults;
    faults_.splitSysExAt = split;
    pair_->SetFaults(faults_);
}

void PairAttachment::SplitRepliesAt(std::uint32_t bytes) {
    faults_.splitSysExAt = bytes;
    pair_->SetFaults(faults_);
}

void PairAttachment::Flush() {
    pair_->Flush();
    if (worker_) {
        worker_->Flush();
    }
    // The second pair flush delivers the replies the worker produced after the first flush.
    pair_->Flush();
}

}  // namespace tonarch::emulator
