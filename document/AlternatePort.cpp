#include "document/AlternatePort.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "document/Document.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// System messages a controller may send that mean nothing to the module.
bool IsDroppedSystemMessage(std::uint32_t status) {
    switch (status) {
        case 0xF0:
        case 0xF1:
        case 0xF4:
        case 0xF5:
        case 0xF7:
        case 0xF9:
        case 0xFD:
            return true;
        default:
            return false;
    }
}

}  // namespace

AlternatePort::AlternatePort(Document* owner, MidiDevices& devices, Clock& clock)
    : MidiPort(false, devices, clock), owner_(owner) {}

void AlternatePort::OnConnect() {
    // The connect timer stops first, so that it cannot fire while the views update.
    MidiPort::OnConnect();
    if (owner_ != nullptr) {
        owner_->UpdateChannelChoice();
    }
}

void AlternatePort::OnIncomingMessage() {
    // SysEx from the controller is not passed on: the buffers go straight back.
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingMessage(buffer)) {
        ReleaseIncomingMessage(buffer);
    }
}

void AlternatePort::OnIncomingError() {
    TPtr<_MidiBuffer> buffer;
    while (GetIncomingError(buffer)) {
        ReleaseIncomingMessage(buffer);
    }
}

void AlternatePort::OnShortData(std::uint32_t message) {
    if (owner_ == nullptr) {
        return;
    }
    TONARCH_LOG_CALL(kLogCalls, "(0x%x)", message);
    const std::uint32_t status = message & 0xFF;
    if (status < 0x80) {
        return;  // running status: not a message of its own
    }
    Proteus& module = owner_->Module();
    if (status < 0xF0) {
        const auto channel =
            static_cast<std::uint32_t>(module.FindParameter(MULTIMODE_BASIC_CHANNEL).value);
        message = (message & ~0x0Fu) | (channel & 0x0F);
    } else if (IsDroppedSystemMessage(status)) {
        return;
    }
    if (!module.IsUsable()) {
        return;
    }
    module.SendShortMessage(message);
}

}  // namespace tonarch
