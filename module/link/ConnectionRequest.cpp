/*
 * Forwards requests from the port connection to its read window and request engine. Request moves
 * the window's reply bytes out to the caller. Pumping is capped at kPumpWaitMs. A retry count
 * given here is remembered so that ReadLinkOptions prefers it over the configured one.
 */
#include <algorithm>

#include "module/link/PortConnection.h"
#include "services/Logger.h"

namespace tonarch {

PortConnection::RequestResult PortConnection::Request(const RequestEngine::Read& read,
                                                      std::vector<std::uint8_t>& reply) {
    RequestEngine::Outcome outcome = window_.Read(read);
    reply = std::move(outcome.reply);
    return outcome.result;
}

bool PortConnection::PumpRequestMessagesFor(std::uint32_t ms) {
    return Window().Pump(std::min(ms, kPumpWaitMs));
}

void PortConnection::SetRequestRetries(std::optional<int> retries) {
    retriesGiven_ = retries;
    if (retries) {
        requests_.SetRetries(*retries);
    }
}

}  // namespace tonarch
