#pragma once

#include <cstdint>

#include "module/doctor/LinkFindings.h"
#include "module/doctor/WhoAnswers.h"

namespace tonarch {

// Asks the module on the bare port for its edit buffer as a preset dump without handshakes and
// counts the blocks that came whole. The module object only asks for preset dumps when the
// module's capabilities say it sends them, and a first connection over a link that cuts long
// messages takes it for one that does not: this asks regardless.
LongReplyFinding ProbeLongReplies(LinkProbe& probe, std::uint8_t deviceId, std::uint32_t waitMs);

}  // namespace tonarch
