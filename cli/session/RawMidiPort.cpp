/*
 * Passes raw MIDI traffic to a handler one message at a time, without the module's connection
 * sequence. Incoming buffers go through Take, which splits them with NextMessage. Take keeps an
 * unfinished SysEx message in partial_ until its 0xF7 arrives in a later buffer or the message
 * reaches 1 MiB. Short data arrives separately through OnShortData. connected_ follows the base
 * port's connect and disconnect notices, and OpenRaw waits on it.
 */
#include "cli/session/RawMidiPort.h"

#include <algorithm>

#include "midi/MidiMessageBytes.h"
#include "protocol/SysExFraming.h"

namespace tonarch {

namespace {
// A SysEx message that never ends is handed on in pieces of this size rather than kept whole.
constexpr std::size_t kLongestKeptMessage = 1 << 20;
}  // namespace

RawMidiPort::RawMidiPort(MidiDevices& devices, Clock& clock, MessageHandler handler)
    : MidiPort(true, devices, clock), handler_(std::move(handler)) {}

RawMidiPort::~RawMidiPort() {
    ClosePort();
}

void RawMidiPort::OnConnect() {
    MidiPort::OnConnect();
    connected_ = true;
}

void RawMidiPort::OnDisconnect() {
    connected_ = false;
}

void RawMidiPort::OnIncomingMessage() {
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingMessage(buffer)) {
        Take(buffer->Recorded());
        ReleaseIncomingMessage(buffer);
    }
}

// Error buffers are released unread and any SysEx begun earlier is dropped, so the next buffer
// starts afresh.
void RawMidiPort::OnIncomingError() {
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingError(buffer)) {
        ReleaseIncomingMessage(buffer);
    }
    partial_.clear();
}

void RawMidiPort::OnShortData(std::uint32_t message) {
    const std::vector<std::uint8_t> bytes = ShortMessageBytes(message);
    // Nothing is handed on when ShortMessageBytes yields no bytes.
    if (!bytes.empty()) {
        handler_(bytes);
    }
}

void RawMidiPort::Take(std::span<const std::uint8_t> bytes) {
    // The rest of a SysEx message begun in an earlier buffer.
    if (!partial_.empty()) {
        // Only bytes up to and including the first 0xF7 belong to the continued message; what
        // follows is split as new messages.
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0xF7});
        const bool complete = end != bytes.end();
        const auto taken = complete ? end + 1 : bytes.end();
        partial_.insert(partial_.end(), bytes.begin(), taken);
        bytes = bytes.subspan(static_cast<std::size_t>(taken - bytes.begin()));
        // 1,048,570 kept bytes plus a 10-byte buffer without 0xF7 make 1,048,580, at least 1 <<
        // 20, so that piece is handed on and partial_ starts empty.
        if (complete || partial_.size() >= kLongestKeptMessage) {
            handler_(partial_);
            partial_.clear();
        }
    }
    while (!bytes.empty()) {
        const MessageSpan span = NextMessage(bytes);
        // The min keeps the slice inside the buffer should NextMessage report a longer length.
        const auto message = bytes.first(std::min(span.length, bytes.size()));
        bytes = bytes.subspan(message.size());
        // An incomplete message that is not SysEx is handed on as it is.
        if (!span.complete && message.front() == 0xF0) {
            partial_.assign(message.begin(), message.end());
            continue;
        }
        handler_(std::vector<std::uint8_t>(message.begin(), message.end()));
    }
}

}  // namespace tonarch
