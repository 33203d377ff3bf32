#include "midi/RtMidiPorts.h"

#include "midi/MidiSystemReports.h"

#include <chrono>
#include <exception>
#include <new>
#include <thread>

namespace tonarch {

namespace {

// The library's own input queue only holds messages when no callback is set, which never lasts
// here; it is sized generously anyway. SysEx size is not limited by it: the ALSA and JACK inputs
// grow their buffers as needed and join a SysEx that arrives in pieces before handing it over.
constexpr unsigned int kInputQueueSize = 1024;

// A server cycle lasts from a few milliseconds up to about 50 with large buffers; the notices
// come within one or two cycles of a change.
constexpr auto kJackSettleTime = std::chrono::milliseconds(100);

MidiResult ResultFromConstruction(MidiApi api, const RtMidiError& error) {
    // Before the trap is attached the library throws; a driver error here means the sequencer
    // or server could not be opened at all.
    if (error.getType() == RtMidiError::DRIVER_ERROR) {
        ReportMidiSystemUnavailable(api, error.getMessage());
        return kMidiNoDriver;
    }
    return ResultFromRtMidiError(error.getType());
}

// Every RtMidi object is made here, with the error callback attached at once, so that nothing
// of the library's reaches standard error.
template <typename Midi, typename Make>
MidiResult Create(MidiApi api, RtMidiErrorTrap& trap, std::unique_ptr<Midi>& out, Make make) {
    RouteMidiLibraryMessages();
    // RtMidi complains on standard error while it is made, before any callback can be set: the
    // ALSA sequencer is tried on our own first.
    if (api == MidiApi::Alsa) {
        if (const MidiResult probed = ProbeAlsaSequencer(); probed != kMidiOk) {
            return probed;
        }
    }
    try {
        auto midi = make();
        trap.Attach(*midi, api);
        out = std::move(midi);
        return kMidiOk;
    } catch (const RtMidiError& error) {
        return ResultFromConstruction(api, error);
    } catch (const std::bad_alloc&) {
        return kMidiNoMemory;
    } catch (const std::exception&) {
        return kMidiBackendFailure;
    }
}

}  // namespace

RtMidi::Api ToRtMidiApi(MidiApi api) {
    return api == MidiApi::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

MidiResult CreateRtMidiIn(MidiApi api, RtMidiErrorTrap& trap, std::unique_ptr<RtMidiIn>& out) {
    const MidiResult result = Create(api, trap, out, [api] {
        return std::make_unique<RtMidiIn>(ToRtMidiApi(api), kRtMidiClientName, kInputQueueSize);
    });
    if (result == kMidiOk) {
        out->ignoreTypes(false, false, false);  // SysEx, clock and active sensing all come in
    }
    return result;
}

MidiResult CreateRtMidiOut(MidiApi api, RtMidiErrorTrap& trap, std::unique_ptr<RtMidiOut>& out) {
    return Create(api, trap, out, [api] {
        return std::make_unique<RtMidiOut>(ToRtMidiApi(api), kRtMidiClientName);
    });
}

MidiResult CountRtMidiPorts(RtMidi& midi, RtMidiErrorTrap& trap, unsigned int& count) {
    count = 0;
    trap.Clear();
    try {
        count = midi.getPortCount();
    } catch (const std::exception&) {
        return kMidiBackendFailure;
    }
    // The count itself only warns when the client could not connect to the server.
    if (trap.TakeWarning() && count == 0) {
        ReportMidiSystemUnavailable(trap.Api(), "no server answers");
        return kMidiNoDriver;
    }
    const MidiResult result = trap.TakeResult();
    if (result != kMidiOk) {
        count = 0;
    }
    return result;
}

std::vector<std::string> RtMidiPortNames(RtMidi& midi, RtMidiErrorTrap& trap) {
    std::vector<std::string> names;
    unsigned int count = 0;
    if (CountRtMidiPorts(midi, trap, count) != kMidiOk) {
        return names;
    }
    try {
        for (unsigned int i = 0; i < count; ++i) {
            std::string name = midi.getPortName(i);
            // A port that went away between counting and naming leaves no empty entry behind.
            if (!name.empty()) {
                names.push_back(std::move(name));
            }
        }
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

void LetJackSettle(MidiApi api) {
    if (api == MidiApi::Jack) {
        std::this_thread::sleep_for(kJackSettleTime);
    }
}

MidiResult FindRtMidiPort(RtMidi& midi, RtMidiErrorTrap& trap, const std::string& name,
                          unsigned int& number) {
    unsigned int count = 0;
    if (const MidiResult result = CountRtMidiPorts(midi, trap, count); result != kMidiOk) {
        return result;
    }
    try {
        for (unsigned int i = 0; i < count; ++i) {
            if (midi.getPortName(i) == name) {
                number = i;
                return kMidiOk;
            }
        }
    } catch (const std::exception&) {
        return kMidiBackendFailure;
    }
    return kMidiBadDeviceId;
}

MidiResult OpenNamedRtMidiPort(RtMidi& midi, RtMidiErrorTrap& trap, const std::string& name,
                               const char* ownPortName) {
    unsigned int number = 0;
    if (const MidiResult result = FindRtMidiPort(midi, trap, name, number); result != kMidiOk) {
        return result;
    }
    trap.Clear();
    midi.openPort(number, ownPortName);
    return trap.TakeResult();
}

MidiResult OpenVirtualRtMidiPort(RtMidi& midi, RtMidiErrorTrap& trap, const std::string& portName) {
    // Counting first finds out whether the server is there at all.
    unsigned int count = 0;
    if (const MidiResult result = CountRtMidiPorts(midi, trap, count); result != kMidiOk) {
        return result;
    }
    trap.Clear();
    midi.openVirtualPort(portName);
    return trap.TakeResult();
}

}  // namespace tonarch
