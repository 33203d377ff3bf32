// Fuzz driver for the layout of a setup dump and the bank map decoder: whatever the input,
// nothing crashes or reads outside it, and what they report holds:
// - a valid setup dump's sections, channel blocks, triggers and parts all end before its closing
//   byte, and the device id lies inside its MIDI section;
// - the bank map is decoded only from a message of exactly 519 bytes, and encodes back into the
//   same bytes but for the device id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/OtherDumps.h"

namespace {

using tonarch::fuzz::Check;

void CheckSetupDump(std::span<const std::uint8_t> bytes) {
    const tonarch::SetupDumpCheck check = tonarch::CheckSetupDump(bytes);
    if (check.fault != tonarch::SetupDumpFault::kNone) {
        return;
    }
    const tonarch::SetupDumpLayout& layout = check.layout;
    Check(layout.dataEnd <= bytes.size());
    Check(layout.fixedEnd <= layout.dataEnd);
    for (std::size_t s = 0; s < tonarch::SetupDumpLayout::kSections; ++s) {
        Check(layout.starts[s] + 2ull * layout.counts[s] <= layout.channelsStart);
    }
    if (check.hasTriggers) {
        Check(layout.triggersStart + 2ull * layout.triggers * layout.triggerValues <=
              layout.dataEnd);
    }
    if (check.hasParts) {
        Check(layout.partsStart + 2ull * layout.parts * layout.partValues <= layout.dataEnd);
    }
    if (const auto idAt = tonarch::SetupDumpDeviceIdOffset(bytes)) {
        Check(*idAt + 2 <= layout.dataEnd);
    }
}

void CheckBankMap(std::span<const std::uint8_t> bytes) {
    const auto values = tonarch::DecodeBankMapValues(bytes);
    if (!values) {
        return;
    }
    Check(bytes.size() == 519);
    std::vector<std::uint8_t> again = tonarch::EncodeBankMapValues(bytes[3], *values);
    Check(again.size() == bytes.size());
    for (std::size_t i = 6; i + 1 < bytes.size(); ++i) {
        Check(again[i] == (bytes[i] & 0x7F));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckSetupDump(bytes);
    CheckBankMap(bytes);
    return 0;
}
