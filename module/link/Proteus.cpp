/*
 * Implements the module object's small members: listener registration, passing each sent SysEx on
 * to the listeners, and taking the edit pacing's wake-up message before the port handles it. It
 * also holds the scope guards, which turn a request-engine transaction or warning suppression on
 * in their constructor and off in their destructor. When the engine commits changes, the setup
 * buffer is reloaded before the listeners hear of it, so they read the new setup.
 */
#include "module/link/Proteus.h"

#include <algorithm>

#include "services/Logger.h"

namespace tonarch {

Proteus::Proteus(MidiDevices& devices, Clock& clock) : MidiPort(true, devices, clock) {}

// The owner has closed the module object (ClosePort) while everything it tells was still there;
// the port's destructor closes the devices of one that was not, telling no listener.
Proteus::~Proteus() = default;

bool Proteus::IsUsable() const {
    return moduleConnected_ && OpenFlags() == 3;
}

void Proteus::AddListener(ProteusEvents* listener) {
    // A null or already registered listener is ignored, so each one is called at most once per
    // event.
    if (listener != nullptr &&
        std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void Proteus::RemoveListener(ProteusEvents* listener) {
    // Removing a listener that was never added changes nothing.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Proteus::OnLongDataSent(const std::uint8_t* bytes, std::size_t count) {
    ForEachListener(
        [bytes, count](ProteusEvents& listener) { listener.OnSysExSent(bytes, count); });
}

std::int32_t Proteus::OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                            std::intptr_t data, bool& handled) {
    // The pacing wake-up is handled here; any other message goes to the port's own handler.
    if (message == pacing_.WakeMessage()) {
        handled = true;
        pacing_.OnWakeUp();
        return 0;
    }
    return MidiPort::OnHiddenWindowMessage(message, code, data, handled);
}

Proteus::Transaction::Transaction(Proteus& proteus) : proteus_(proteus) {
    proteus_.requests_.OpenTransaction();
}

Proteus::Transaction::~Transaction() {
    proteus_.requests_.CloseTransaction();
}

void Proteus::OnChangesCommitted() {
    ReloadSetupBuffer();
    ForEachListener([](ProteusEvents& listener) { listener.OnModuleDataChanged(); });
}

Proteus::SuppressWarningMessages::SuppressWarningMessages(Proteus& proteus) : proteus_(proteus) {
    proteus_.requests_.SetWarningsSuppressed(true);
}

Proteus::SuppressWarningMessages::~SuppressWarningMessages() {
    proteus_.requests_.SetWarningsSuppressed(false);
}

}  // namespace tonarch
