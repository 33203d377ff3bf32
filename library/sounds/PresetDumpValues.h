#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/PresetDumpCodec.h"

namespace tonarch {

// The messages of one dump, each from 0xF0 to 0xF7.
using DumpMessages = std::vector<std::span<const std::uint8_t>>;

// A whole preset dump put together: its header and the data bytes of its blocks, in order.
struct WholePresetDump {
    PresetDumpHeader header;
    std::vector<std::uint8_t> data;
};
// Nothing when the first message is no header, a later one no data block or a block with a
// wrong checksum, or the data falls short of what the header announces. Data past the
// announced length is left out.
std::optional<WholePresetDump> JoinWholePresetDump(const DumpMessages& messages);

// One value a whole dump carries; layer -1 for the preset-wide values.
struct DumpValue {
    std::int32_t number = 0;
    int layer = -1;
    std::int32_t value = 0;
    bool operator==(const DumpValue&) const = default;
};
struct PresetValues {
    std::string name;  // trailing blanks removed
    std::vector<DumpValue> values;
};
// The name and the values of a whole dump, read as far as its data goes; places no parameter
// has are left out.
PresetValues ReadPresetValues(const WholePresetDump& dump);
// The same from the bytes of a whole dump's messages one after another; nothing when they are
// no whole preset dump.
std::optional<PresetValues> ReadPresetValuesFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace tonarch
