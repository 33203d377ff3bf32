#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/MidiDevice.h"
#include "platform/time/Clock.h"

namespace tonarch {

// Which MIDI service of the system the backend talks to.
enum class MidiApi { Alsa, Jack };

// "alsa" or "jack", in any case; nothing for another name.
std::optional<MidiApi> MidiApiFromName(std::string_view name);
const char* MidiApiName(MidiApi api);

// The choice in the environment variable TONARCH_MIDI_API, or fallback when it is unset or names
// no service we know.
MidiApi MidiApiFromEnvironment(MidiApi fallback = MidiApi::Alsa);

// The system's MIDI ports, through RtMidi: the ALSA sequencer or a JACK server. Devices are the
// server's ports, named as RtMidi names them; opening one connects a port of our own (client
// "Tonarch") to it. No exception leaves the backend: failures come back as result codes, and a
// service that is not there gives empty device lists.
class RtMidiBackend : public MidiBackend {
public:
    // clock, when given, hears of the work handed to the devices' threads (tests use it).
    explicit RtMidiBackend(MidiApi api = MidiApi::Alsa, Clock* clock = nullptr);
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    MidiApi Api() const { return api_; }

    std::string Name() const override;
    std::vector<std::string> InputNames() override;
    std::vector<std::string> OutputNames() override;
    MidiResult OpenInput(int index, MidiDeviceCallback* callback,
                         std::unique_ptr<MidiInput>& out) override;
    MidiResult OpenOutput(int index, MidiDeviceCallback* callback,
                          std::unique_ptr<MidiOutput>& out) override;

    // Ports of our own that other programs connect to, so that this process can stand in for a
    // device on the server: an input that receives what they send, an output they receive from.
    MidiResult OpenVirtualInput(const std::string& portName, MidiDeviceCallback* callback,
                                std::unique_ptr<MidiInput>& out);
    MidiResult OpenVirtualOutput(const std::string& portName, MidiDeviceCallback* callback,
                                 std::unique_ptr<MidiOutput>& out);

    // Input messages lost by this backend's devices, wholly or in part: they came before Start,
    // or found no queued buffer.
    std::uint64_t DroppedInputMessages() const { return dropped_->load(); }

private:
    struct Enumerators;

    // Whether the service answers, asked through the input enumerator (made on first use).
    MidiResult ProbeServer();
    MidiResult ProbeLocked();  // with the enumerators' mutex held

    MidiResult OpenInputNamed(const std::string* sourceName, const std::string& virtualName,
                              MidiDeviceCallback* callback, std::unique_ptr<MidiInput>& out);
    MidiResult OpenOutputNamed(const std::string* destinationName, const std::string& virtualName,
                               MidiDeviceCallback* callback, std::unique_ptr<MidiOutput>& out);

    const MidiApi api_;
    Clock& clock_;
    std::shared_ptr<std::atomic<std::uint64_t>> dropped_;
    std::unique_ptr<Enumerators> enumerators_;
};

}  // namespace tonarch
