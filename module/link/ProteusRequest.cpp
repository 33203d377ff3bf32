#include <algorithm>

#include "module/link/Proteus.h"
#include "services/Logger.h"

namespace tonarch {

Proteus::RequestResult Proteus::Request(
    int command, const std::optional<std::vector<std::uint8_t>>& request,
    const std::vector<std::uint8_t>& pattern, std::size_t shortestRest,
    const std::function<bool(std::span<const std::uint8_t>)>& readable,
    std::vector<std::uint8_t>& reply, bool longWait) {
    RequestEngine::Read read;
    read.command = command;
    read.request = request;
    read.pattern = pattern;
    read.shortestRest = shortestRest;
    read.longWait = longWait;
    read.readable = readable;
    return Request(read, reply);
}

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
    if (retries) {
        requests_.SetRetries(*retries);
    }
}

}  // namespace tonarch
