#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/attachments/VirtualModulePort.h"
#include "midi/RtMidiBackend.h"

namespace tonarch::emulator {

// Puts a port of modules on the system's MIDI server (ALSA or JACK) as two ports of our own that
// any program connects to: "<name> in" takes what the editor sends, "<name> out" carries the
// modules' messages.
class MidiServerAttachment : public MidiDeviceCallback {
public:
    MidiServerAttachment(VirtualModulePort& port, RtMidiBackend& backend);
    ~MidiServerAttachment() override;
    MidiServerAttachment(const MidiServerAttachment&) = delete;
    MidiServerAttachment& operator=(const MidiServerAttachment&) = delete;

    bool Open(const std::string& name, std::string& error);
    void Close();

    void OnMidiReport(MidiReport report, std::uint32_t shortMessage, MidiHeader* header) override;

    // What went through the server's ports since Open, for telling where a lost message went:
    // messages taken from "NAME in", messages handed to "NAME out", and messages (or their rests)
    // the input could not record.
    struct Traffic {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        std::uint64_t lostOnInput = 0;
    };
    Traffic Counts() const;

private:
    static constexpr std::size_t kBufferBytes = 1024;
    static constexpr std::size_t kInputBuffers = 8;

    struct InputBuffer {
        MidiHeader header;
        std::array<std::uint8_t, kBufferBytes> bytes{};
    };
    struct OutputBuffer {
        MidiHeader header;
        std::vector<std::uint8_t> bytes;
    };

    void TakeInput(MidiHeader* header);
    void SendToServer(const std::vector<SysExBytes>& messages);

    VirtualModulePort& port_;
    RtMidiBackend& backend_;
    std::unique_ptr<MidiInput> input_;
    std::unique_ptr<MidiOutput> output_;
    std::vector<std::unique_ptr<InputBuffer>> inputBuffers_;
    std::vector<std::uint8_t> partial_;  // a SysEx message continued in the next buffer
    std::mutex outputMutex_;
    std::map<MidiHeader*, std::unique_ptr<OutputBuffer>> inFlight_;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> sent_{0};
};

}  // namespace tonarch::emulator
