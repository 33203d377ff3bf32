#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "transport/MidiPort.h"

namespace tonarch {

// The module's port pair without the module object: what arrives is handed on whole, message by
// message, as the bytes came (a SysEx message spread over several input buffers is joined
// first; short messages come as their two or three bytes). For raw traffic, where the
// connection sequence must not run.
class RawMidiPort : public MidiPort {
public:
    using MessageHandler = std::function<void(const std::vector<std::uint8_t>& message)>;

    RawMidiPort(MidiDevices& devices, Clock& clock, MessageHandler handler);
    ~RawMidiPort() override;

    // Both devices reported open.
    bool HasConnected() const { return connected_; }

    void OnConnect() override;
    void OnDisconnect() override;
    void OnIncomingMessage() override;
    void OnIncomingError() override;
    void OnShortData(std::uint32_t message) override;

private:
    void Take(std::span<const std::uint8_t> bytes);

    MessageHandler handler_;
    bool connected_ = false;
    std::vector<std::uint8_t> partial_;  // a SysEx message still waiting for its 0xF7
};

}  // namespace tonarch
