#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tonarch {

// ROM ids taken for others: each key is replaced by its value, all at once, so that a pair of
// entries may swap two ROMs.
using RomMap = std::map<std::int32_t, std::int32_t>;

// Whether the family knows id as a ROM: one of the built-in ROM names. The user bank (0) is no
// ROM.
bool IsKnownRomId(std::int32_t id);

// A ROM as the user reads it: "Composer (id 4)", or "id 12" for one without a built-in name.
std::string RomIdLabel(std::int32_t id);

// The map of "FROM=TO" texts, or what is wrong with them: a text that is no pair of numbers, an
// id the family does not know, a ROM taken for itself, a ROM given two replacements, or none at
// all.
struct RomMapParse {
    RomMap map;
    std::string problem;  // empty when map is right
};
RomMapParse ParseRomMap(std::span<const std::string> pairs);

}  // namespace tonarch
