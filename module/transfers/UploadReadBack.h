#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "module/transfers/ByteBlock.h"

namespace tonarch {

// A job that writes to the module reads back what it sent before it reports success: most
// uploads are answered with nothing, so a message lost on the way would otherwise leave the
// module as it was while the job says it is done. These tell whether what came back is what was
// sent.

// How the module holds an object just sent, as read back: as sent; otherwise (the upload lost or
// damaged on the way: send it again); refused with an error reply; or the read went unanswered.
enum class ReadBack { kHolds, kDiffers, kRefused, kUnanswered };

// A setup dump: every byte as sent but the device id, which the module keeps as its own (byte 3
// and the MIDI section's device id).
bool SameSetupDump(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back);

// A message whose bytes after the device id must come back as sent: an arp dump as written (its
// destination and its cleared trailer), a bulk tuning dump, the bank map.
bool SameAfterDeviceId(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> back,
                       std::size_t deviceIdAt);

// A whole preset dump (header and data blocks, as sent) against the dump of the preset the module
// sent back: the same name and every value both carry. The module keeps what its own layout
// holds, so values past its counts (a dump of another family member) are not compared.
bool SamePresetValues(const std::vector<std::vector<std::uint8_t>>& sent, const DumpList& back);

}  // namespace tonarch
