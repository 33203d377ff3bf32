#include <gtest/gtest.h>

#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/ShortMidiRecord.h"

namespace tonarch {
namespace {

TEST(ShortMidiRecord, CarriesEveryByteOfTheMessageAndItsChannel) {
    const ChannelMessage cases[] = {
        {0, 0x7F3C90},   // note on, key 60, velocity 127: the velocity is the high half
        {15, 0x00408F},  // note off with release velocity 0 on the last channel of side A
        {16, 0x7F0AB0},  // the pan controller on the B side's first channel
        {31, 0x0005C0},  // program change: two bytes
        {0, 0xF8},       // the timing clock: one byte, no channel
    };
    for (const ChannelMessage& sent : cases) {
        SCOPED_TRACE(sent.message);
        const Parameter record = ShortMidiRecord(sent);
        EXPECT_EQ(record.number, SHORT_MIDI_MSG);
        const ChannelMessage carried = ShortMidiRecordMessage(Parameter(record));
        EXPECT_EQ(carried.channel, sent.channel);
        EXPECT_EQ(carried.message, sent.message);
    }
}

}  // namespace
}  // namespace tonarch
