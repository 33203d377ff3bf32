#pragma once

#include <cstddef>
#include <cstdint>

namespace tonarch {

// What a port tells the class built on it. Every call comes on the thread that created the
// port, in the order the driver reported the events.
class MidiEvents {
public:
    virtual ~MidiEvents() = default;
    // Every requested device reported open.
    virtual void OnConnect() = 0;
    // One or more filled input buffers wait in the data queue.
    virtual void OnIncomingMessage() = 0;
    // One or more input buffers wait in the error queue.
    virtual void OnIncomingError() = 0;
    // A device reported closed after the pair had connected.
    virtual void OnDisconnect() = 0;
    // A packed short message: status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
    virtual void OnShortData(std::uint32_t message) = 0;
    // A packed short message the driver flagged as invalid.
    virtual void OnShortError(std::uint32_t message) = 0;
    // A SysEx message was just handed to the output driver.
    virtual void OnLongDataSent(const std::uint8_t* bytes, std::size_t count) = 0;
};

}  // namespace tonarch
