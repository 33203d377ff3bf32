/*
 * Packs a channel message into a SHORT_MIDI_MSG parameter record and unpacks it again by splitting
 * the 32-bit message into two 16-bit halves.
 */
#include "catalogue/parameters/ShortMidiRecord.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

constexpr std::uint32_t kHalf = 0xFFFF;
constexpr int kHalfBits = 16;

}  // namespace

Parameter ShortMidiRecord(const ChannelMessage& message) {
    // For example, message 0x00403C90 gives value 0x3C90 and romId 0x0040, and the channel goes in
    // as the record's default.
    return Parameter("SHORT_MIDI_MSG", SHORT_MIDI_MSG,
                     static_cast<std::int32_t>(message.message & kHalf), 0, 0, message.channel,
                     false, static_cast<std::int32_t>((message.message >> kHalfBits) & kHalf));
}

ChannelMessage ShortMidiRecordMessage(const Parameter& record) {
    // Masking after the cast keeps only the low 16 bits, so a negative value or romId cannot spill
    // into the other half.
    const auto low = static_cast<std::uint32_t>(record.value) & kHalf;
    const auto high = static_cast<std::uint32_t>(record.romId) & kHalf;
    return {record.defaultValue, (high << kHalfBits) | low};
}

}  // namespace tonarch
