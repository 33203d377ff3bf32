// The first step of the link doctor: who answers on the port pair.
#include "module/doctor/WhoAnswers.h"

#include <algorithm>
#include <optional>

#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {

namespace {

// Asked only when no module answered at the requested id, so that a module set to another id still
// answers.
constexpr std::uint8_t kAnyDevice = 0x7F;

// What one identity request brought back: whether the request itself came back unchanged, the
// first reply that decodes as an identity, and whether any message came at all.
struct Heard {
    bool ownRequest = false;
    std::optional<IdentityInfo> identity;
    bool anything = false;
};

Heard AskIdentity(LinkProbe& probe, std::uint8_t deviceId, std::uint32_t waitMs) {
    Heard heard;
    const auto request = BuildIdentityRequest(deviceId);
    if (!request || !probe.Send(*request)) {
        return heard;
    }
    // Every message that arrives within waitMs is looked at, but only the first identity reply is
    // kept; later ones are ignored.
    for (const auto& message : probe.Collect(waitMs)) {
        heard.anything = true;
        if (std::ranges::equal(message, *request)) {
            heard.ownRequest = true;
        } else if (auto identity = DecodeIdentityReply(message); identity && !heard.identity) {
            heard.identity = std::move(identity);
        }
    }
    return heard;
}

bool IsFamily(const IdentityInfo& identity) {
    return identity.manufacturer == SysExByte::kManufacturer &&
           identity.family == kModuleFamilyCode;
}

// The family is checked before the id, so a foreign device is kNotAModule whatever id it gives.
IdentityFinding FromIdentity(const IdentityInfo& identity, int askedId) {
    IdentityFinding finding;
    finding.askedId = askedId;
    finding.answeringId = identity.deviceId;
    finding.member = identity.member;
    finding.revision = identity.revision;
    if (!IsFamily(identity)) {
        finding.kind = IdentityFinding::Kind::kNotAModule;
    } else {
        finding.kind = identity.deviceId == askedId ? IdentityFinding::Kind::kModule
                                                    : IdentityFinding::Kind::kWrongDeviceId;
    }
    return finding;
}

}  // namespace

IdentityFinding WhoAnswers(LinkProbe& probe, std::uint8_t deviceId, std::uint32_t waitMs) {
    IdentityFinding finding;
    finding.askedId = deviceId;
    // The request goes to the asked id first, and an echo at either request means a loopback
    // before any identity is considered.
    const Heard direct = AskIdentity(probe, deviceId, waitMs);
    if (direct.ownRequest) {
        finding.kind = IdentityFinding::Kind::kLoopback;
        return finding;
    }
    // An identity from another id is not taken here; the second request decides it, and
    // FromIdentity then gives kWrongDeviceId, e.g. asked 0 and answered by 2.
    if (direct.identity && direct.identity->deviceId == deviceId) {
        return FromIdentity(*direct.identity, deviceId);
    }
    const Heard any = AskIdentity(probe, kAnyDevice, waitMs);
    if (any.ownRequest) {
        finding.kind = IdentityFinding::Kind::kLoopback;
        return finding;
    }
    if (any.identity) {
        return FromIdentity(*any.identity, deviceId);
    }
    // Messages came but none was an identity: something other than a module; when nothing came at
    // all, the finding stays kNothing.
    if (direct.anything || any.anything) {
        finding.kind = IdentityFinding::Kind::kNotAModule;
    }
    return finding;
}

}  // namespace tonarch
