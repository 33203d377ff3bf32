#include <gtest/gtest.h>

#include "transport/ShortMessageDescription.h"

namespace tonarch {
namespace {

TEST(DescribeShortMessage, NamesEveryKindOfShortMessage) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0x403C83, "MIDI_NOTE_OFF Port:A chan:3 Key:60 Vel:64"},
        {0x7F3C90, "MIDI_NOTE_ON Port:A chan:0 Key:60 Vel:127"},
        {0x2003AF, "MIDI_AFTERTOUCH Port:A chan:15 Key:3 Vel:32"},
        {0x6407B1, "MIDI_CONTROLCHANGE Port:A chan:1 Ctrl:7 Val:100"},
        {0x0005C2, "MIDI_PROGRAMCHANGE Port:A chan:2 Prog:5"},
        {0x0050D9, "MIDI_CHANNELPRESSURE Port:A chan:9 Press:80"},
        {0x4000E0, "MIDI_PITCHWHEEL Port:A chan:0 8192"},
        {0x0000F0, "MIDI_SYSEX_START Port:A"},
        {0x0000F1, "MIDI_UNDEF1 Port:A"},
        {0x7F7FF2, "MIDI_SONG_POSITION Port:A 16383"},
        {0x0004F3, "MIDI_TUNE_SELECT Port:A 4"},
        {0x0000F4, "MIDI_UNDEF2 Port:A"},
        {0x0000F5, "MIDI_UNDEF3 Port:A"},
        {0x0000F6, "MIDI_TUNE_REQUEST Port:A"},
        {0x0000F7, "MIDI_SYSEX_END Port:A"},
        {0x0000F8, "MIDI_CLOCK Port:A"},
        {0x0000F9, "MIDI_UNDEF4 Port:A"},
        {0x0000FA, "MIDI_START Port:A"},
        {0x0000FB, "MIDI_CONTINUE Port:A"},
        {0x0000FC, "MIDI_STOP Port:A"},
        {0x0000FD, "MIDI_UNDEF5 Port:A"},
        {0x0000FE, "MIDI_ACTIVE_SENSING Port:A"},
        {0x0000FF, "MIDI_RESET Port:A"},
        {0x00007F, ""},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(DescribeShortMessage(message, "A"), text) << std::hex << message;
    }
    EXPECT_EQ(DescribeShortMessage(0xF8, "B"), "MIDI_CLOCK Port:B");
}

}  // namespace
}  // namespace tonarch
