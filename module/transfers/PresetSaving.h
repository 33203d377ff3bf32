#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/PresetDumpCodec.h"

namespace tonarch {

class DumpTransfers;
class ModuleLink;
class ProteusData;

// Storing the module's edit buffer into a user preset: read as a handshaken dump and written
// back addressed to the user preset, or, on a module without preset dumps, built from the
// values of the parameters read one by one; over the module link and its dump transfers.
class PresetSaving {
public:
    PresetSaving(ModuleLink& link, ProteusData& data, DumpTransfers& dumps);

    // The edit buffer as a dump: the ten counts of its header and its data bytes, all of them.
    // False when the download fails, its first message is no header, or the data falls short
    // of what the header announces.
    bool DumpPreset(PresetDumpCounts& counts, std::vector<std::uint8_t>& data);
    // Saving the edit buffer into user preset destination (0 to the user preset count - 1): the
    // edit buffer's dump sent back for it, or on a module without preset dumps a dump built from
    // the parameter values (AltSaveEditBuffer). Nothing is sent unless the whole edit buffer
    // was read.
    bool SaveEditBuffer(std::int32_t destination);
    bool AltSaveEditBuffer(std::int32_t destination);

    // The counts of a dump built from parameter values, by the module's capabilities.
    static PresetDumpCounts ValueDumpCounts(std::uint32_t capabilities);

private:
    // False, logged, when destination is not one of the module's user presets.
    bool IsUserPreset(std::int32_t destination) const;
    // The edit buffer's data from the module's current values, layer by layer; nothing when a
    // value could not be read.
    std::optional<std::vector<std::uint8_t>> ReadValueData(const PresetDumpCounts& counts);
    // Reads the value of number from the module into its record; nothing, logged, when the
    // module does not give it. For a ROM id companion, the ROM id its main parameter holds.
    std::optional<std::int32_t> CurrentValue(std::int32_t number);
    // The user preset's name in the names the system keeps, from the saved data.
    void RememberName(std::int32_t destination, const std::vector<std::uint8_t>& data);
    // Sends a whole preset of these counts and data to user preset destination (tried again
    // from its header when a message of it goes missing, confirmed after the EOF) and keeps its
    // name.
    bool StoreUserPreset(std::int32_t destination, const PresetDumpCounts& counts,
                         const std::vector<std::uint8_t>& data);

    ModuleLink& link_;
    ProteusData& data_;
    DumpTransfers& dumps_;
};

}  // namespace tonarch
