#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonarch {

class ProteusData;
struct SimmTable;

// The ROM ids a module has installed, as its ROM table lists them (the user bank left out).
std::vector<std::int32_t> InstalledRoms(const SimmTable& simms);
// The ROMs of needed that the module lacks, in the order needed lists them.
std::vector<std::int32_t> MissingRoms(const std::vector<std::int32_t>& needed,
                                      const SimmTable& simms);
// ROMs as the user reads them: "Composer (id 3), id 9" (a ROM without a known name by its id).
std::string RomsText(const ProteusData& data, const std::vector<std::int32_t>& roms);
// ROM ids as the database keeps a module's: "2,3".
std::string RomIdsText(const std::vector<std::int32_t>& roms);

}  // namespace tonarch
