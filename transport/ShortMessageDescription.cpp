#include "transport/ShortMessageDescription.h"

#include "platform/text/Format.h"

namespace tonarch {

std::string DescribeShortMessage(std::uint32_t message, const char* portLetter) {
    const unsigned status = message & 0xFF;
    const unsigned channel = status & 0x0F;
    const unsigned d1 = (message >> 8) & 0xFF;
    const unsigned d2 = (message >> 16) & 0xFF;
    switch (status & 0xF0) {
        case 0x80:
            return Format("MIDI_NOTE_OFF Port:%s chan:%d Key:%d Vel:%d", portLetter, channel, d1,
                          d2);
        case 0x90:
            return Format("MIDI_NOTE_ON Port:%s chan:%d Key:%d Vel:%d", portLetter, channel, d1,
                          d2);
        case 0xA0:
            return Format("MIDI_AFTERTOUCH Port:%s chan:%d Key:%d Vel:%d", portLetter, channel, d1,
                          d2);
        case 0xB0:
            return Format("MIDI_CONTROLCHANGE Port:%s chan:%d Ctrl:%d Val:%d", portLetter, channel,
                          d1, d2);
        case 0xC0:
            return Format("MIDI_PROGRAMCHANGE Port:%s chan:%d Prog:%d", portLetter, channel, d1);
        case 0xD0:
            return Format("MIDI_CHANNELPRESSURE Port:%s chan:%d Press:%d", portLetter, channel, d1);
        case 0xE0:
            return Format("MIDI_PITCHWHEEL Port:%s chan:%d %d", portLetter, channel, d1 + d2 * 128);
        case 0xF0:
            break;
        default:
            return {};  // a data byte: no description
    }
    switch (status) {
        case 0xF0:
            return Format("MIDI_SYSEX_START Port:%s", portLetter);
        case 0xF1:
            return Format("MIDI_UNDEF1 Port:%s", portLetter);
        case 0xF2:
            return Format("MIDI_SONG_POSITION Port:%s %d", portLetter, d1 + d2 * 128);
        case 0xF3:
            return Format("MIDI_TUNE_SELECT Port:%s %d", portLetter, d1);
        case 0xF4:
            return Format("MIDI_UNDEF2 Port:%s", portLetter);
        case 0xF5:
            return Format("MIDI_UNDEF3 Port:%s", portLetter);
        case 0xF6:
            return Format("MIDI_TUNE_REQUEST Port:%s", portLetter);
        case 0xF7:
            return Format("MIDI_SYSEX_END Port:%s", portLetter);
        case 0xF8:
            return Format("MIDI_CLOCK Port:%s", portLetter);
        case 0xF9:
            return Format("MIDI_UNDEF4 Port:%s", portLetter);
        case 0xFA:
            return Format("MIDI_START Port:%s", portLetter);
        case 0xFB:
            return Format("MIDI_CONTINUE Port:%s", portLetter);
        case 0xFC:
            return Format("MIDI_STOP Port:%s", portLetter);
        case 0xFD:
            return Format("MIDI_UNDEF5 Port:%s", portLetter);
        case 0xFE:
            return Format("MIDI_ACTIVE_SENSING Port:%s", portLetter);
        default:
            return Format("MIDI_RESET Port:%s", portLetter);
    }
}

}  // namespace tonarch
