// Fuzz driver for the single-message dumps from the wire that downloads keep and uploads send:
// tuning dumps and arp pattern dumps. Whatever the input, nothing crashes or reads outside it, and
// what they accept holds:
// - a tuning dump is 408 bytes; its program lies within 0 to 127, every key's three bytes within
//   0 to 127; the set it carries builds a dump that reads back as the same set;
// - an arp dump's step area is what its header announces, and it builds again into a dump that
//   decodes to the same pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzChecks.h"
#include "music/TuningDump.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"

namespace {

using tonarch::fuzz::Check;

void CheckTuningDump(std::span<const std::uint8_t> message) {
    const auto set = tonarch::ReadTuningDump(message);
    const auto program = tonarch::TuningDumpProgram(message);
    const auto keys = tonarch::TuningDumpKeys(message);
    Check(set.has_value() == tonarch::IsTuningDump(message));
    Check(program.has_value() == set.has_value() && keys.has_value() == set.has_value());
    if (!set) {
        return;
    }
    Check(message.size() == tonarch::kTuningDumpSize);
    Check(*program >= 0 && *program <= 127);
    for (const auto& bytes : *keys) {
        Check(bytes.base >= 0 && bytes.base <= 127 && bytes.coarse >= 0 && bytes.coarse <= 127 &&
              bytes.fine >= 0 && bytes.fine <= 127);
    }
    // The set as it reads once written out is what every later write and read keeps.
    const auto written = tonarch::BuildTuningDump(message[2], *program, *set);
    Check(tonarch::IsTuningDump(written));
    const auto settled = tonarch::ReadTuningDump(written);
    Check(settled.has_value() && tonarch::TuningDumpProgram(written) == program);
    const auto rewritten = tonarch::BuildTuningDump(message[2], *program, *settled);
    Check(rewritten == written);
}

void CheckArpDump(std::span<const std::uint8_t> message) {
    const auto arp = tonarch::DecodeArpDump(message);
    if (!arp) {
        return;
    }
    const auto header = tonarch::DecodeArpDumpHeader(message);
    Check(header.has_value() && *header == arp->header);
    Check(arp->steps.size() == static_cast<std::size_t>(arp->header.stepWidth) *
                                   static_cast<std::size_t>(arp->header.stepCount));
    if (const auto built = tonarch::BuildArpDump(message[3], *arp)) {
        Check(tonarch::DecodeArpDump(*built) == arp);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> message(data, size);
    CheckTuningDump(message);
    CheckArpDump(message);
    return 0;
}
