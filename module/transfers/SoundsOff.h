#pragma once

namespace tonarch {

class MidiPort;
class PortConnection;

// Silences the module: on every channel it serves (16, or 32 with a B side), all notes off
// (controller 123), all sound off (controller 120) and the system reset byte, in that order for
// each channel. Channels 16 to 31 go out on altPort as channels 0 to 15; a missing or closed
// altPort leaves them out, since there is nowhere to send them (that is not a failure). Every
// channel is tried even after a send fails; true when every message tried went out.
bool SendSoundsOff(PortConnection& proteus, MidiPort* altPort);

}  // namespace tonarch
