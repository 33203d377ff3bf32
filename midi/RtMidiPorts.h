#pragma once

#include <RtMidi.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/MidiDevice.h"
#include "midi/RtMidiBackend.h"
#include "midi/RtMidiErrorTrap.h"

namespace tonarch {

// What the devices of this program are called on the MIDI server.
inline constexpr const char* kRtMidiClientName = "Tonarch";

RtMidi::Api ToRtMidiApi(MidiApi api);

// Creates the library's object for this API and attaches the trap to it. A sequencer or server
// that cannot be reached at all gives kMidiNoDriver.
MidiResult CreateRtMidiIn(MidiApi api, RtMidiErrorTrap& trap, std::unique_ptr<RtMidiIn>& out);
MidiResult CreateRtMidiOut(MidiApi api, RtMidiErrorTrap& trap, std::unique_ptr<RtMidiOut>& out);

// Counts the ports the object can connect to. kMidiNoDriver when the server is not there: JACK
// only warns about that, and its ports must not be touched then.
MidiResult CountRtMidiPorts(RtMidi& midi, RtMidiErrorTrap& trap, unsigned int& count);

// The names of the ports the object can connect to; empty when there are none or on failure.
std::vector<std::string> RtMidiPortNames(RtMidi& midi, RtMidiErrorTrap& trap);

// Closing a JACK port through RtMidi can crash the process in two races, both closed by letting
// a little real time pass (JACK only; nothing happens for ALSA):
// - the JACK client library (1.9) walks a client's port list when the server tells it of a change
//   in the graph, a cycle or two after the change; removing the port meanwhile edits that list.
//   So before a port goes, the notices of earlier changes are let through.
// - RtMidi's output frees its message buffer before it closes its JACK client, while a process
//   cycle that began before the port was closed may still read it. So an output closes its port,
//   lets a running cycle finish, and only then goes.
void LetJackSettle(MidiApi api);

// The number of the port with this name right now; kMidiBadDeviceId when it has gone.
MidiResult FindRtMidiPort(RtMidi& midi, RtMidiErrorTrap& trap, const std::string& name,
                          unsigned int& number);

// Connects midi to the server's port of that name, under our own port name.
MidiResult OpenNamedRtMidiPort(RtMidi& midi, RtMidiErrorTrap& trap, const std::string& name,
                               const char* ownPortName);

// Makes a port of our own on the server that other programs connect to.
MidiResult OpenVirtualRtMidiPort(RtMidi& midi, RtMidiErrorTrap& trap, const std::string& portName);

}  // namespace tonarch
