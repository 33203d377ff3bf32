#include "module/doctor/LongReplies.h"

#include "module/link/ObjectNumbers.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {

namespace {
// A dump without handshakes comes block after block (a real unit spaces them by its SysEx
// packet delay): it is over once nothing came for a whole wait, or after this many waits.
constexpr int kMostLongReplyWaits = 64;
}  // namespace

LongReplyFinding ProbeLongReplies(LinkProbe& probe, std::uint8_t deviceId, std::uint32_t waitMs) {
    LongReplyFinding finding;
    const auto request = BuildPresetDumpRequest(
        deviceId, {PresetDumpSubCode::kUnacknowledgedData, kEditBuffer, -1, 0});
    if (!request || !probe.Send(*request)) {
        return finding;
    }
    finding.asked = true;
    for (int wait = 0; wait < kMostLongReplyWaits; ++wait) {
        const auto messages = probe.Collect(waitMs);
        if (messages.empty()) {
            break;
        }
        for (const auto& message : messages) {
            if (const auto header = ParsePresetDumpHeader(message)) {
                finding.headerCame = true;
                finding.blocksExpected = static_cast<int>(
                    (header->dataLength + kPresetBlockData - 1) / kPresetBlockData);
            } else if (const auto block = ParsePresetDataBlock(message)) {
                // Every block but the last is full: a cut one may still end in a byte that
                // passes for its checksum.
                const bool full = block->data.size() == kPresetBlockData ||
                                  block->packet == finding.blocksExpected;
                finding.blocksWhole += block->checksumOk && full ? 1 : 0;
            }
        }
    }
    return finding;
}

}  // namespace tonarch
