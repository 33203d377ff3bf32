/*
 * Forwards a read to window_ and moves its reply into the caller's vector. Message pumping is
 * capped at kPumpWaitMs per call.
 */
#include <algorithm>

#include "module/link/Proteus.h"
#include "services/Logger.h"

namespace tonarch {

Proteus::RequestResult Proteus::Request(const RequestEngine::Read& read,
                                        std::vector<std::uint8_t>& reply) {
    RequestEngine::Outcome outcome = window_.Read(read);
    reply = std::move(outcome.reply);
    return outcome.result;
}

bool Proteus::PumpRequestMessagesFor(std::uint32_t ms) {
    return Window().Pump(std::min(ms, kPumpWaitMs));
}

void Proteus::SetRequestRetries(std::optional<int> retries) {
    retriesGiven_ = retries;
    // An empty value is still recorded in retriesGiven_, but requests_ keeps the retry count it
    // had.
    if (retries) {
        requests_.SetRetries(*retries);
    }
}

}  // namespace tonarch
