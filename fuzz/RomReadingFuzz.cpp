// Fuzz driver for reading the values of a whole preset's data and the ROMs they need. The input
// is the header's ten counts (two 7-bit bytes each, as the header carries them) and then the
// data. Whatever the input, nothing crashes, loops beyond the data or reads outside it, and:
// - every value was read from two data bytes after the 16 name bytes, and is a 14-bit value;
// - layer values name a layer the counts announce;
// - the ROMs needed are positive, rising, each once, and each one a value the data carried.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzChecks.h"
#include "library/sounds/PresetDumpValues.h"
#include "library/sounds/RomNeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tonarch::fuzz::Check;
    constexpr std::size_t kCountBytes = 20;
    if (size < kCountBytes) {
        return 0;
    }
    tonarch::WholePresetDump dump;
    for (std::size_t i = 0; i < dump.header.counts.size(); ++i) {
        dump.header.counts[i] = (data[2 * i] & 0x7F) + 128 * (data[2 * i + 1] & 0x7F);
    }
    dump.data.assign(data + kCountBytes, data + size);
    dump.header.dataLength = static_cast<std::uint32_t>(dump.data.size());
    const tonarch::PresetValues values = tonarch::ReadPresetValues(dump);
    Check(values.name.size() <= 16);
    const std::size_t valueBytes = dump.data.size() > 16 ? dump.data.size() - 16 : 0;
    Check(values.values.size() <= valueBytes / 2);
    for (const auto& value : values.values) {
        Check(value.value >= -8192 && value.value <= 8191);
        Check(value.layer >= -1 && value.layer < dump.header.counts[4]);
    }
    const auto roms = tonarch::RomsNeeded(values);
    for (std::size_t i = 0; i < roms.size(); ++i) {
        Check(roms[i] > 0 && (i == 0 || roms[i - 1] < roms[i]));
        Check(std::any_of(values.values.begin(), values.values.end(),
                          [&](const tonarch::DumpValue& value) { return value.value == roms[i]; }));
    }
    return 0;
}
