// The module object: its parts made over the connection, and the connection's steps that need
// them.
#include "module/Proteus.h"

namespace tonarch {

Proteus::Proteus(MidiDevices& devices, Clock& clock) : PortConnection(devices, clock) {
    // What one part needs of another, or of the connection, goes to it directly.
    dumpTransfers_.SetChannelPresetSource(
        [this](Parameter& parameter) { return SetupBufferChannelPreset(parameter); });
    dumpTransfers_.SetWholePresetDumpNote([this] { moduleCommands_.NoteWholePresetDump(); });
    setupBuffer_.SetCurrentLayer([this] { return CurrentLayer(); });
}

// The owner has closed the module object (ClosePort) while everything it tells was still there.
Proteus::~Proteus() = default;

void Proteus::OnConnecting() {
    caches_.ForgetUserNames();
    moduleCommands_.OnConnected();
}

void Proteus::OnDisconnected() {
    caches_.SaveUserNamesAtDisconnection();
}

// A seam a subclass may give other work; the part ModuleCaches does it here.
bool Proteus::LoadConfigurationCache() {
    return caches_.LoadConfigurationCache();
}

std::optional<std::int32_t> Proteus::HeldValue(std::int32_t number) {
    return warmStart_.Find(number);
}

void Proteus::BeforeParameterEdit() {
    moduleCommands_.ReselectIfDue();
}

}  // namespace tonarch
