#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/sounds/PresetDumpValues.h"

namespace tonarch {

class ProteusData;

// One parameter of two presets, as the editor names and shows it.
struct ParameterComparison {
    std::string parameter;  // the catalogue's name ("Name" for the preset's name)
    int layer = -1;         // -1 for a preset-wide parameter
    std::string first;
    std::string second;
    bool differs = false;
};

// The two presets parameter by parameter in dump order, the values shown in the editor's
// display formats for a module of these capabilities (objects named through data's ROM names);
// with onlyDifferences, the parameters whose values differ. A parameter one dump carries and
// the other lacks shows "-" for the missing value.
std::vector<ParameterComparison> ComparePresets(const ProteusData& data, std::uint32_t capabilities,
                                                const PresetValues& first,
                                                const PresetValues& second, bool onlyDifferences);

}  // namespace tonarch
