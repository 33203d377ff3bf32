// The short-message senders of MidiPort: each logs its call, then sends the packed message.
#include "midi/MidiMessageBytes.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "transport/MidiPort.h"

namespace tonarch {

namespace {
// Data bytes are masked to 7 bits. The channel is masked to 4 bits too: a channel of 16 or more
// would otherwise turn, say, a note-off into a note-on.
std::uint8_t Data(unsigned value) {
    return static_cast<std::uint8_t>(value & 0x7F);
}
std::uint8_t Status(unsigned kind, unsigned channel) {
    return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}
}  // namespace

bool MidiPort::SendNoteOff(unsigned channel, unsigned key, unsigned velocity) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u, %u)", channel, key, velocity);
    return Send(PackShortMessage(Status(0x80, channel), Data(key), Data(velocity)));
}

bool MidiPort::SendNoteOn(unsigned channel, unsigned key, unsigned velocity) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u, %u)", channel, key, velocity);
    return Send(PackShortMessage(Status(0x90, channel), Data(key), Data(velocity)));
}

bool MidiPort::SendAfterTouch(unsigned channel, unsigned key, unsigned pressure) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u, %u)", channel, key, pressure);
    return Send(PackShortMessage(Status(0xA0, channel), Data(key), Data(pressure)));
}

bool MidiPort::SendControlChange(unsigned channel, unsigned controller, unsigned value) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u, %u)", channel, controller, value);
    return Send(PackShortMessage(Status(0xB0, channel), Data(controller), Data(value)));
}

bool MidiPort::SendProgramChange(unsigned channel, unsigned program) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u)", channel, program);
    return Send(PackShortMessage(Status(0xC0, channel), Data(program)));
}

bool MidiPort::SendChannelPressure(unsigned channel, unsigned pressure) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u)", channel, pressure);
    return Send(PackShortMessage(Status(0xD0, channel), Data(pressure)));
}

bool MidiPort::SendPitchWheel(unsigned channel, unsigned value) {
    TONARCH_LOG_CALL(kLogTrace, "(%u, %u)", channel, value);
    return Send(PackShortMessage(Status(0xE0, channel), Data(value), Data(value >> 7)));
}

bool MidiPort::SendSongPosition(unsigned position) {
    TONARCH_LOG_CALL(kLogTrace, "(%u)", position);
    return Send(PackShortMessage(0xF2, Data(position), Data(position >> 7)));
}

bool MidiPort::SendTuneSelect(unsigned song) {
    TONARCH_LOG_CALL(kLogTrace, "(%u)", song);
    return Send(PackShortMessage(0xF3, Data(song)));
}

bool MidiPort::SendTuneRequest() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xF6));
}

bool MidiPort::SendClock() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xF8));
}

bool MidiPort::SendStart() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xFA));
}

bool MidiPort::SendContinue() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xFB));
}

bool MidiPort::SendStop() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xFC));
}

bool MidiPort::SendActiveSensing() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xFE));
}

bool MidiPort::SendReset() {
    TONARCH_LOG_CALL(kLogTrace, "()");
    return Send(PackShortMessage(0xFF));
}

}  // namespace tonarch
