#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace tonarch::emulator {

// A real unit's input side: the requests it has received wait in its input buffer and are
// handled one at a time, in the order they arrived. A message that arrives while the buffer
// cannot hold it is lost, as on a unit whose buffer overflows.
class InputSide {
public:
    // bufferBytes 0: the buffer holds any number of bytes.
    explicit InputSide(std::size_t bufferBytes = 0) : bufferBytes_(bufferBytes) {}

    void SetBufferBytes(std::size_t bytes) { bufferBytes_ = bytes; }
    std::size_t BufferBytes() const { return bufferBytes_; }

    // A message of size bytes whose last byte arrived at arrivalUs: when its handling starts, or
    // nothing when it was dropped.
    std::optional<std::uint64_t> Admit(std::uint64_t arrivalUs, std::size_t size);
    // The handler is free for the next message from freeUs on.
    void Handled(std::uint64_t freeUs) { handlerFreeUs_ = freeUs; }
    // Bytes waiting at the time of the last message admitted or dropped.
    std::size_t WaitingBytes() const { return waitingBytes_; }

private:
    struct Waiting {
        std::uint64_t startUs;
        std::size_t bytes;
    };

    std::size_t bufferBytes_;
    std::deque<Waiting> waiting_;
    std::size_t waitingBytes_ = 0;
    std::uint64_t handlerFreeUs_ = 0;
};

}  // namespace tonarch::emulator
