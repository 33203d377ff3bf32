#pragma once

#include <RtMidi.h>

#include <mutex>

#include "midi/MidiDevice.h"
#include "midi/RtMidiBackend.h"

namespace tonarch {

// RtMidi either throws or, once an error callback is set, only calls it and carries on. The trap
// is that callback: it notes what RtMidi reported, so that each call can be checked afterwards
// and nothing is printed or thrown behind our back; the text goes to the MIDI system reports
// (MidiSystemReports.h). Warnings are only noted as having happened.
// The trap must outlive the RtMidi object it is attached to.
class RtMidiErrorTrap {
public:
    // midi talks to the system api.
    void Attach(RtMidi& midi, MidiApi api);
    MidiApi Api() const { return api_; }
    void Clear();
    // The first error since Clear, as a result code (kMidiOk when there was none); clears.
    MidiResult TakeResult();
    // Whether a warning came since Clear; clears.
    bool TakeWarning();

private:
    static void OnError(RtMidiError::Type type, const std::string& text, void* user);

    std::mutex mutex_;
    MidiResult firstError_ = kMidiOk;
    bool warned_ = false;
    MidiApi api_ = MidiApi::Alsa;
};

// The result code for an RtMidi error.
MidiResult ResultFromRtMidiError(RtMidiError::Type type);

}  // namespace tonarch
