#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "module/doctor/LinkFindings.h"

namespace tonarch {

// The port pair without the module object, which would run its connection sequence: one message
// out, and whatever comes back.
class LinkProbe {
public:
    virtual ~LinkProbe() = default;
    // False when the message did not go out.
    virtual bool Send(std::span<const std::uint8_t> message) = 0;
    // Every whole message that arrives within ms.
    virtual std::vector<std::vector<std::uint8_t>> Collect(std::uint32_t ms) = 0;
};

// Asks who is on the port pair: the identity of the module at deviceId, and when none answers
// there, of any module. A port that hands our own request back unchanged is a loopback.
IdentityFinding WhoAnswers(LinkProbe& probe, std::uint8_t deviceId, std::uint32_t waitMs);

}  // namespace tonarch
