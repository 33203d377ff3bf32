#include "library/compare/RomCheck.h"

#include <algorithm>

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "platform/text/Format.h"

namespace tonarch {

std::vector<std::int32_t> InstalledRoms(const SimmTable& simms) {
    std::vector<std::int32_t> roms;
    // Reads no further than both the table's count and its rows allow, and leaves out ids of 0.
    for (std::size_t i = 0; i < simms.count && i < simms.rows.size(); ++i) {
        if (simms.rows[i].id != 0) {
            roms.push_back(simms.rows[i].id);
        }
    }
    return roms;
}

std::vector<std::int32_t> MissingRoms(const std::vector<std::int32_t>& needed,
                                      const SimmTable& simms) {
    const std::vector<std::int32_t> installed = InstalledRoms(simms);
    std::vector<std::int32_t> missing;
    // Each needed id is searched for linearly; a missing id that repeats in needed is listed each
    // time.
    for (const std::int32_t rom : needed) {
        if (std::find(installed.begin(), installed.end(), rom) == installed.end()) {
            missing.push_back(rom);
        }
    }
    return missing;
}

std::string RomsText(const ProteusData& data, const std::vector<std::int32_t>& roms) {
    std::string text;
    for (const std::int32_t rom : roms) {
        if (!text.empty()) {
            text += ", ";
        }
        const std::string name = data.RomName(rom);
        text += name.empty() ? Format("id %d", rom) : Format("%s (id %d)", name, rom);
    }
    return text;
}

std::string RomIdsText(const std::vector<std::int32_t>& roms) {
    std::string text;
    for (const std::int32_t rom : roms) {
        // The ids are joined by commas without spaces, and an empty list gives empty text.
        text += Format(text.empty() ? "%d" : ",%d", rom);
    }
    return text;
}

}  // namespace tonarch
