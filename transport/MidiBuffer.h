#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "midi/MidiDevice.h"
#include "platform/threads/RefCounted.h"

namespace tonarch {

// One driver buffer: the header the device reads and writes, and 1024 bytes of data, which is
// also the largest SysEx message the port sends in one piece.
class _MidiBuffer : public RefCountedObject {
public:
    static constexpr std::uint32_t kSize = 1024;

    _MidiBuffer() { header.data = data.data(); }
    ~_MidiBuffer() override {
        header.bufferLength = 0;
        header.bytesRecorded = 0;
    }

    // Ready for the driver: the whole data area, nothing recorded.
    void Arm() {
        header.data = data.data();
        header.bufferLength = kSize;
        header.bytesRecorded = 0;
    }

    // What the driver recorded, never more than the data area holds.
    std::span<const std::uint8_t> Recorded() const {
        const std::uint32_t count = header.bytesRecorded < kSize ? header.bytesRecorded : kSize;
        return {data.data(), count};
    }

    MidiHeader header;
    std::array<std::uint8_t, kSize> data{};
};

}  // namespace tonarch
