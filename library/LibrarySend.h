#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/sounds/SoundRecord.h"

namespace tonarch {

class Proteus;

// Where a library object goes: for a preset the edit buffer (to audition it, -1) or a user
// slot; for an arp or a tuning the user slot the user named (never the one its dump came from,
// which would overwrite that slot unasked); a setup becomes the current setup, keeping the
// module on its device id.
struct SendRequest {
    int destination = -1;
    // Sends a preset whose ROMs the module lacks, or a setup (which replaces the module's
    // current setup), after the user was told.
    bool confirmed = false;
};

struct SendResult {
    bool sent = false;
    // The ROMs the preset needs that the module lacks; a send refused for them sends nothing.
    std::vector<std::int32_t> missingRoms;
    std::string message;  // why nothing was sent, for the user
};

// Why an object cannot go where a request sends it, in words for the user; empty when it can:
// an arp or a tuning without a user slot, a setup not confirmed.
std::string SendRefusal(const SoundRecord& record, const SendRequest& request);

// Checks the request and the object's ROMs against the connected module and sends it through
// the module object's dump transfers.
SendResult SendToModule(Proteus& module, const SoundRecord& record, const SendRequest& request);

}  // namespace tonarch
