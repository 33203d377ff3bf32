#pragma once

#include <cstdint>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// A short MIDI message (status, data 1, data 2 packed low byte first) on a channel (0 to 31; 16
// up are the B side's).
struct ChannelMessage {
    std::int32_t channel = 0;
    std::uint32_t message = 0;
};

// The SHORT_MIDI_MSG record, which carries a short message along the road of an edit (the
// keyboard's notes, the main panel's replay) to the module object, which sends it instead of
// editing a parameter. The record has no field for a message: its low 16 bits ride in value, its
// high 16 bits in romId and the channel in defaultValue. Only these two functions know that.
Parameter ShortMidiRecord(const ChannelMessage& message);
// The message a SHORT_MIDI_MSG record carries.
ChannelMessage ShortMidiRecordMessage(const Parameter& record);

}  // namespace tonarch
