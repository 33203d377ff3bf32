/*
 * Finds a parameter's ROM-id companion by a linear search of a seven-row table keyed by parameter
 * number. The companion's name is written out only when the caller passes a place for it, and a
 * number not in the table gets -1 with "UNKNOWN_COMMAND".
 */
#include "catalogue/parameters/RomIdCompanion.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

struct Companion {
    std::int32_t parameter;
    std::int32_t companion;
    std::string_view companionName;
};

// Each row pairs a parameter number with its companion's number and name. The search stops at the
// first match, so if a number appeared twice its later row would never be used.
constexpr std::array<Companion, 7> kCompanions = {{
    {MASTER_BEATS_RIFF_NDX, MASTER_BEATS_RIFF_ROM_ID, "MASTER_BEATS_RIFF_ROM_ID"},
    {MASTER_ARP_PATTERN, MASTER_ARP_PATTERN_ROM_ID, "MASTER_ARP_PATTERN_ROM_ID"},
    {PRESET_RIFF, PRESET_RIFF_ROM_ID, "PRESET_RIFF_ROM_ID"},
    {PRESET_ARP_PATTERN, PRESET_ARP_PATTERN_ROM_ID, "PRESET_ARP_PATTERN_ROM_ID"},
    {LINK_1_PRESET, LINK_1_PRESET_ROM_ID, "LINK_1_PRESET_ROM_ID"},
    {LINK_2_PRESET, LINK_2_PRESET_ROM_ID, "LINK_2_PRESET_ROM_ID"},
    {LAYER_INSTRUMENT, LAYER_INST_ROM_ID, "LAYER_INST_ROM_ID"},
}};

}  // namespace

std::int32_t RomIdCompanion(const Parameter& parameter, std::string_view* companionName) {
    for (const Companion& entry : kCompanions) {
        if (entry.parameter == parameter.number) {
            // companionName is optional; a null pointer means the caller wants only the number.
            if (companionName != nullptr) {
                *companionName = entry.companionName;
            }
            return entry.companion;
        }
    }
    if (companionName != nullptr) {
        *companionName = "UNKNOWN_COMMAND";
    }
    return -1;
}

}  // namespace tonarch
