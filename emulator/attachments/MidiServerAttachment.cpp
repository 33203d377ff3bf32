/*
 * Bridges a VirtualModulePort to two virtual ports on the system MIDI server through
 * RtMidiBackend. Open creates the input and the output, queues eight 1024-byte input buffers,
 * starts the input and only then installs the port's sink, so that module replies leave through
 * SendToServer. Input comes in through OnMidiReport: short messages go straight to the port, and
 * long data is reassembled in partial_ by TakeInput, which queues each buffer again. Output
 * buffers stay in inFlight_ until the server reports them done; Close removes the sink before
 * releasing the ports.
 */
#include "emulator/attachments/MidiServerAttachment.h"

#include "midi/MidiMessageBytes.h"
#include "protocol/SysExFraming.h"

namespace tonarch::emulator {

MidiServerAttachment::MidiServerAttachment(VirtualModulePort& port, RtMidiBackend& backend)
    : port_(port), backend_(backend) {}

MidiServerAttachment::~MidiServerAttachment() {
    Close();
}

// Steps that succeeded are not undone on a later failure; the Close in the destructor releases
// whatever was opened.
bool MidiServerAttachment::Open(const std::string& name, std::string& error) {
    if (const MidiResult result = backend_.OpenVirtualInput(name + " in", this, input_);
        result != kMidiOk) {
        error = "cannot create the input port: " + MidiErrorText(result);
        return false;
    }
    if (const MidiResult result = backend_.OpenVirtualOutput(name + " out", this, output_);
        result != kMidiOk) {
        error = "cannot create the output port: " + MidiErrorText(result);
        return false;
    }
    // Each header points into its own heap-allocated array, so moving the unique_ptr into
    // inputBuffers_ keeps that address valid while the server holds it.
    for (std::size_t i = 0; i < kInputBuffers; ++i) {
        auto buffer = std::make_unique<InputBuffer>();
        buffer->header.data = buffer->bytes.data();
        buffer->header.bufferLength = static_cast<std::uint32_t>(buffer->bytes.size());
        if (input_->AddBuffer(&buffer->header) != kMidiOk) {
            error = "cannot queue input buffers";
            return false;
        }
        inputBuffers_.push_back(std::move(buffer));
    }
    if (input_->Start() != kMidiOk) {
        error = "cannot start the input port";
        return false;
    }
    // The sink is set last, so module replies are sent only once both ports work.
    port_.SetSink([this](const std::vector<SysExBytes>& messages) { SendToServer(messages); });
    return true;
}

void MidiServerAttachment::Close() {
    // The sink goes first so that no reply reaches SendToServer while output_ is being closed;
    // SendToServer also returns at once when output_ is gone.
    port_.SetSink(nullptr);
    if (input_) {
        // Reset hands the queued input buffers back, and TakeInput ignores them because nothing
        // was recorded in them.
        input_->Reset();
        input_->Close();
        input_.reset();
    }
    if (output_) {
        output_->Close();
        output_.reset();
    }
    std::lock_guard<std::mutex> guard(outputMutex_);
    // Dropping the map frees output buffers whose done reports will no longer come.
    inFlight_.clear();
}

MidiServerAttachment::Traffic MidiServerAttachment::Counts() const {
    // received_ and sent_ are counted here; lostOnInput is the backend's own count of input it
    // could not record.
    return {received_.load(), sent_.load(), backend_.DroppedInputMessages()};
}

void MidiServerAttachment::OnMidiReport(MidiReport report, std::uint32_t shortMessage,
                                        MidiHeader* header) {
    switch (report) {
        case MidiReport::Data: {
            // A word that ShortMessageBytes turns into no bytes is neither counted nor passed on.
            const std::vector<std::uint8_t> bytes = ShortMessageBytes(shortMessage);
            if (!bytes.empty()) {
                ++received_;
                port_.Receive(bytes);
            }
            return;
        }
        case MidiReport::LongData:
            TakeInput(header);
            return;
        case MidiReport::Done: {
            std::lock_guard<std::mutex> guard(outputMutex_);
            // The server has finished with this output buffer; erasing it from the map frees it.
            inFlight_.erase(header);
            return;
        }
        default:
            return;
    }
}

void MidiServerAttachment::TakeInput(MidiHeader* header) {
    if (header == nullptr || header->bytesRecorded == 0) {
        return;  // returned by a reset
    }
    // Example: a 1500-byte SysEx arrives as 1024 bytes and then 476 bytes. After the first buffer,
    // NextMessage finds the message incomplete and all 1024 bytes stay in partial_. The second
    // buffer completes it, and it reaches the port as one message.
    partial_.insert(partial_.end(), header->data, header->data + header->bytesRecorded);
    std::span<const std::uint8_t> rest(partial_);
    while (!rest.empty()) {
        const MessageSpan span = NextMessage(rest);
        if (span.length == 0 || !span.complete) {
            break;
        }
        ++received_;
        port_.Receive(rest.first(span.length));
        rest = rest.subspan(span.length);
    }
    // Only the unconsumed tail remains, so partial_ starts at the first byte of the next message.
    partial_.erase(partial_.begin(), partial_.end() - static_cast<std::ptrdiff_t>(rest.size()));
    header->bytesRecorded = 0;
    // The header goes back to the server for more input; the eight buffers circulate this way.
    input_->AddBuffer(header);
}

void MidiServerAttachment::SendToServer(const std::vector<SysExBytes>& messages) {
    if (!output_) {
        return;
    }
    for (const SysExBytes& message : messages) {
        // Each message gets its own buffer, owned by inFlight_ until the done report or a failed
        // send removes it.
        auto buffer = std::make_unique<OutputBuffer>();
        buffer->bytes = message;
        buffer->header.data = buffer->bytes.data();
        buffer->header.bufferLength = static_cast<std::uint32_t>(buffer->bytes.size());
        MidiHeader* header = &buffer->header;
        {
            std::lock_guard<std::mutex> guard(outputMutex_);
            inFlight_.emplace(header, std::move(buffer));
        }
        // The done report may come before SendLong returns; the buffer is already registered.
        if (output_->SendLong(header) != kMidiOk) {
            std::lock_guard<std::mutex> guard(outputMutex_);
            inFlight_.erase(header);
        } else {
            // sent_ counts messages that SendLong accepted, not ones confirmed done.
            ++sent_;
        }
    }
}

}  // namespace tonarch::emulator
