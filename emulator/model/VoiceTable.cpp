/*
 * Keeps, per channel, the set of held keys and a log of real-time bytes with their wire times;
 * Handle updates both from each incoming message, and the other methods read them.
 */
#include "emulator/model/VoiceTable.h"

namespace tonarch::emulator {

namespace {
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kAllSoundOff = 120;
constexpr std::uint8_t kAllNotesOff = 123;
constexpr std::uint8_t kFirstRealTime = 0xF8;
}  // namespace

void VoiceTable::Handle(std::span<const std::uint8_t> message, int channelOffset,
                        std::uint64_t wireUs) {
    if (message.empty()) {
        return;
    }
    const std::uint8_t status = message[0];
    // Real-time bytes (0xF8 and above) are one byte long, so they are logged before the length
    // check below, which would otherwise drop them.
    if (status >= kFirstRealTime) {
        realTime_.push_back({status, wireUs});
        return;
    }
    if (status >= 0xF0 || status < 0x80 || message.size() < 3) {
        return;
    }
    // Example: status 0x93 on the B input (offset 16) gives channel 3 + 16 = 19.
    const int channel = (status & 0x0F) + channelOffset;
    if (channel >= kChannels) {
        return;
    }
    auto& keys = keys_[static_cast<std::size_t>(channel)];
    switch (status & 0xF0) {
        case kNoteOn:
            // A Note On with velocity 0 counts as a Note Off.
            if (message[2] == 0) {
                keys.erase(message[1]);
            } else {
                keys.insert(message[1]);
            }
            break;
        case kNoteOff:
            keys.erase(message[1]);
            break;
        case kControlChange:
            if (message[1] == kAllSoundOff || message[1] == kAllNotesOff) {
                keys.clear();
            }
            break;
        default:
            break;
    }
}

std::set<int> VoiceTable::Sounding(int channel) const {
    if (channel < 0 || channel >= kChannels) {
        return {};
    }
    // Returns a copy of the channel's set, not a reference to it.
    return keys_[static_cast<std::size_t>(channel)];
}

std::size_t VoiceTable::SoundingCount() const {
    std::size_t count = 0;
    for (const auto& keys : keys_) {
        count += keys.size();
    }
    return count;
}

std::size_t VoiceTable::Count(std::uint8_t status) const {
    std::size_t count = 0;
    for (const RealTimeByte& entry : realTime_) {
        // The comparison adds 1 for each matching entry and 0 otherwise.
        count += entry.status == status;
    }
    return count;
}

}  // namespace tonarch::emulator
