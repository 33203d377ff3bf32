#include "library/compare/PresetCompare.h"

#include <map>
#include <utility>

#include "catalogue/ParameterDisplay.h"
#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterCatalogue.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

using ValueKey = std::pair<std::int32_t, int>;  // number and layer

// The catalogue's names of the preset and layer parameters, and of the ROM id companions
// their values carry beside them.
std::map<std::int32_t, std::string_view> CatalogueNames() {
    std::map<std::int32_t, std::string_view> names;
    for (const auto group : {catalogue::PresetParameters(), catalogue::PresetArpParameters(),
                             catalogue::LayerParameters()}) {
        for (const ParameterDefinition& definition : group) {
            names.emplace(definition.number, definition.name);
            Parameter parameter(definition);
            std::string_view companionName;
            const std::int32_t companion = RomIdCompanion(parameter, &companionName);
            if (companion >= 0) {
                names.emplace(companion, companionName);
            }
        }
    }
    return names;
}

std::map<ValueKey, std::int32_t> ByKey(const PresetValues& preset) {
    std::map<ValueKey, std::int32_t> values;
    for (const DumpValue& value : preset.values) {
        values[{value.number, value.layer}] = value.value;
    }
    return values;
}

// The value as the editor shows it, with the ROM id its companion carries in the same dump.
std::string Shown(const ProteusData& data, std::uint32_t capabilities,
                  const std::map<ValueKey, std::int32_t>& values, ValueKey key) {
    const auto found = values.find(key);
    if (found == values.end()) {
        return "-";
    }
    Parameter parameter;
    parameter.number = key.first;
    const std::int32_t companion = RomIdCompanion(parameter);
    std::int32_t romId = 0;
    if (companion >= 0) {
        const auto rom = values.find({companion, key.second});
        romId = rom != values.end() ? rom->second : 0;
    }
    const std::string text =
        DisplayText(data, DisplayOf(key.first, capabilities), found->second, romId);
    // An object of a ROM whose names were never read has no text.
    return text.empty() ? "(no name)" : text;
}

// Two values the display shows alike (objects of a ROM not installed or never named) are told
// apart by their numbers.
void ShowNumbersOfLookAlikes(ParameterComparison& row, const std::map<ValueKey, std::int32_t>& a,
                             const std::map<ValueKey, std::int32_t>& b, ValueKey key) {
    const auto inA = a.find(key);
    const auto inB = b.find(key);
    if (row.differs && row.first == row.second && inA != a.end() && inB != b.end()) {
        row.first = Format("%s %d", row.first, inA->second);
        row.second = Format("%s %d", row.second, inB->second);
    }
}

}  // namespace

std::vector<ParameterComparison> ComparePresets(const ProteusData& data, std::uint32_t capabilities,
                                                const PresetValues& first,
                                                const PresetValues& second, bool onlyDifferences) {
    std::vector<ParameterComparison> rows;
    if (!onlyDifferences || first.name != second.name) {
        rows.push_back({"Name", -1, first.name, second.name, first.name != second.name});
    }
    const auto names = CatalogueNames();
    const auto a = ByKey(first);
    const auto b = ByKey(second);
    // Dump order: the first preset's values, then any only the second carries.
    std::vector<ValueKey> order;
    for (const DumpValue& value : first.values) {
        order.push_back({value.number, value.layer});
    }
    for (const DumpValue& value : second.values) {
        if (a.find({value.number, value.layer}) == a.end()) {
            order.push_back({value.number, value.layer});
        }
    }
    for (const ValueKey& key : order) {
        const auto inA = a.find(key);
        const auto inB = b.find(key);
        const bool differs = inA == a.end() || inB == b.end() || inA->second != inB->second;
        if (onlyDifferences && !differs) {
            continue;
        }
        const auto name = names.find(key.first);
        rows.push_back({name != names.end() ? std::string(name->second)
                                            : "Parameter " + std::to_string(key.first),
                        key.second, Shown(data, capabilities, a, key),
                        Shown(data, capabilities, b, key), differs});
        ShowNumbersOfLookAlikes(rows.back(), a, b, key);
    }
    return rows;
}

}  // namespace tonarch
