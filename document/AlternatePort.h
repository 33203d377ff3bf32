#pragma once

#include "transport/MidiPort.h"

namespace tonarch {

class Document;

// The document's second port pair: its input is the controller keyboard, whose short messages
// are passed on to the module on the basic channel; its output is the module's B side, which
// serves channels 16-31 of a 32-channel module.
class AlternatePort : public MidiPort {
public:
    AlternatePort(Document* owner, MidiDevices& devices, Clock& clock);

    void OnConnect() override;
    void OnIncomingMessage() override;
    void OnIncomingError() override;
    void OnShortData(std::uint32_t message) override;

private:
    Document* owner_;
};

}  // namespace tonarch
