/*
 * Carries out the main-port connection's own duties: whether a request can go out, a listener list
 * without duplicates, passing sent SysEx to the listeners, and handling the edit pacing's wake
 * message. Transaction and SuppressWarningMessages are scope guards over the request engine. The
 * engine's commit calls OnChangesCommitted, which reloads the setup buffer and then tells the
 * listeners.
 */
#include "module/link/PortConnection.h"

#include <algorithm>

#include "services/Logger.h"

namespace tonarch {

PortConnection::PortConnection(MidiDevices& devices, Clock& clock)
    : MidiPort(true, devices, clock) {}

// The owner has closed the module object (ClosePort) while everything it tells was still there;
// the port's destructor closes the devices of one that was not, telling no listener.
PortConnection::~PortConnection() = default;

bool PortConnection::IsUsable() const {
    return moduleConnected_ && OpenFlags() == 3;
}

void PortConnection::AddListener(ProteusEvents* listener) {
    // A null listener, or one already in the list, is ignored, so each listener hears each event
    // once.
    if (listener != nullptr &&
        std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void PortConnection::RemoveListener(ProteusEvents* listener) {
    // Removes every copy; a listener that is not in the list leaves it unchanged.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void PortConnection::OnLongDataSent(const std::uint8_t* bytes, std::size_t count) {
    ForEachListener(
        [bytes, count](ProteusEvents& listener) { listener.OnSysExSent(bytes, count); });
}

std::int32_t PortConnection::OnHiddenWindowMessage(std::uint32_t message, std::uintptr_t code,
                                                   std::intptr_t data, bool& handled) {
    // The pacing's registered wake message is handled here and not passed on; any other message
    // goes to the port.
    if (message == pacing_.WakeMessage()) {
        handled = true;
        pacing_.OnWakeUp();
        return 0;
    }
    return MidiPort::OnHiddenWindowMessage(message, code, data, handled);
}

PortConnection::Transaction::Transaction(PortConnection& connection) : connection_(connection) {
    connection_.requests_.OpenTransaction();
}

PortConnection::Transaction::~Transaction() {
    connection_.requests_.CloseTransaction();
}

void PortConnection::OnChangesCommitted() {
    // The setup buffer is reloaded before the listeners hear, so they find the changed data.
    ReloadSetupBuffer();
    ForEachListener([](ProteusEvents& listener) { listener.OnModuleDataChanged(); });
}

PortConnection::SuppressWarningMessages::SuppressWarningMessages(PortConnection& connection)
    : connection_(connection) {
    connection_.requests_.SetWarningsSuppressed(true);
}

PortConnection::SuppressWarningMessages::~SuppressWarningMessages() {
    connection_.requests_.SetWarningsSuppressed(false);
}

}  // namespace tonarch
