#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/SoundRecord.h"

namespace tonarch {

class Proteus;

// Where a library object goes: for a preset the edit buffer (to audition it) or a user slot;
// for an arp or a tuning a user slot (-1: the slot it came from); a setup becomes the current
// setup, keeping the module on its device id.
struct SendRequest {
    int destination = -1;
    // Sends a preset whose ROMs the module lacks, after the user was told.
    bool confirmed = false;
};

struct SendResult {
    bool sent = false;
    // The ROMs the preset needs that the module lacks; a send refused for them sends nothing.
    std::vector<std::int32_t> missingRoms;
    std::string message;  // why nothing was sent, for the user
};

// Checks the object's ROMs against the connected module and sends it through the module
// object's dump transfers.
SendResult SendToModule(Proteus& module, const SoundRecord& record, const SendRequest& request);

}  // namespace tonarch
