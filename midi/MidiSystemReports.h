#pragma once

#include <functional>
#include <string>

#include "midi/MidiDevice.h"
#include "midi/RtMidiBackend.h"

namespace tonarch {

// The MIDI systems' own complaints (RtMidi's, the ALSA library's and the JACK client library's)
// would go to standard error; they come here instead, and from here to whatever the program
// installs, usually its log. Levels are the log's: -2 warning, -1 information, 8 detail.
// Reports come from any thread.
using MidiSystemReport = std::function<void(int level, const std::string& text)>;

// The receiver of every report; none (the default) drops them.
void SetMidiSystemReport(MidiSystemReport report);
void ReportMidiSystem(int level, const std::string& text);

inline constexpr int kMidiReportWarning = -2;
inline constexpr int kMidiReportDetail = 8;

// Points the ALSA and JACK libraries' own messages at the report. Done once per process, before
// the first RtMidi object is made.
void RouteMidiLibraryMessages();

// A MIDI system that cannot be opened is reported once per run, as one warning line (for
// example "ALSA sequencer not available: No such file or directory"); later failures of the same
// system are only details.
void ReportMidiSystemUnavailable(MidiApi api, const std::string& reason);

// Whether the ALSA sequencer opens at all. RtMidi prints its complaint to standard error before
// an error callback can be attached, so it is asked only once this said yes.
MidiResult ProbeAlsaSequencer();

}  // namespace tonarch
