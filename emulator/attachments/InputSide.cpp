/*
 * Models a unit's input buffer: Admit computes when a message's handling starts, and drops the
 * message when the waiting bytes would overflow bufferBytes_.
 */
#include "emulator/attachments/InputSide.h"

#include <algorithm>

namespace tonarch::emulator {

std::optional<std::uint64_t> InputSide::Admit(std::uint64_t arrivalUs, std::size_t size) {
    // Messages whose handling has begun have left the buffer.
    while (!waiting_.empty() && waiting_.front().startUs <= arrivalUs) {
        waitingBytes_ -= waiting_.front().bytes;
        waiting_.pop_front();
    }
    const std::uint64_t startUs = std::max(arrivalUs, handlerFreeUs_);
    // A message is dropped only when it must wait. With a 100-byte buffer and 60 bytes waiting, a
    // 50-byte message arriving while the handler is busy is lost. A message arriving at an idle
    // handler starts at once and never enters waiting_.
    if (bufferBytes_ != 0 && startUs > arrivalUs && waitingBytes_ + size > bufferBytes_) {
        return std::nullopt;
    }
    if (startUs > arrivalUs) {
        waiting_.push_back({startUs, size});
        waitingBytes_ += size;
    }
    return startUs;
}

}  // namespace tonarch::emulator
