// The module object's side of requests and replies: its input buffers are walked message by
// message into the request engine, which keeps the waits in progress.
#include <algorithm>

#include "module/link/PortConnection.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

bool PortConnection::WaitForResponse(int command, std::span<const std::uint8_t> request,
                                     std::span<const std::uint8_t> pattern, bool& ok,
                                     std::span<std::uint8_t> response, bool longWait,
                                     std::size_t* copied) {
    return requests_.WaitForResponse(command, request, pattern, ok, response, longWait, copied);
}

std::size_t PortConnection::CheckResponse(std::span<const std::uint8_t> bytes) {
    return requests_.CheckResponse(bytes);
}

bool PortConnection::SendRequest(std::span<const std::uint8_t> bytes) {
    return Send(bytes.data(), bytes.size());
}

void PortConnection::OnWaitRound() {
    ForEachListener([](ProteusEvents& listener) { listener.OnWaiting(); });
}

void PortConnection::OnIncomingMessage() {
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingMessage(buffer)) {
        std::span<const std::uint8_t> rest = buffer->Recorded();
        while (!rest.empty()) {
            const std::size_t taken = CheckResponse(rest);
            rest = rest.subspan(std::min(taken, rest.size()));
        }
        ReleaseIncomingMessage(buffer);
    }
}

void PortConnection::OnIncomingError() {
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kLogWarning, "Error received on MIDI input port");
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingError(buffer)) {
        ReleaseIncomingMessage(buffer);
    }
    // Every wait in progress ends with a failure.
    requests_.FailEveryWait();
}

}  // namespace tonarch
