#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

namespace tonarch::emulator {

// What the module's voices are doing, for tests to ask "is anything left sounding": the keys
// held on each of its 32 channels, and the Start, Timing Clock and Stop bytes that reached it
// with their wire times.
class VoiceTable {
public:
    static constexpr int kChannels = 32;
    struct RealTimeByte {
        std::uint8_t status = 0;
        std::uint64_t wireUs = 0;
    };

    // One message from the wire; channelOffset is 16 for the module's B input.
    void Handle(std::span<const std::uint8_t> message, int channelOffset, std::uint64_t wireUs);

    std::set<int> Sounding(int channel) const;
    // Keys held on every channel together.
    std::size_t SoundingCount() const;
    const std::vector<RealTimeByte>& RealTime() const { return realTime_; }
    std::size_t Count(std::uint8_t status) const;

private:
    std::array<std::set<int>, kChannels> keys_;
    std::vector<RealTimeByte> realTime_;
};

}  // namespace tonarch::emulator
