/*
 * Finds a module parameter definition by name or number for the command line. Text that
 * ParseCliNumber reads as a number is matched against each definition's number only, and any other
 * text against its name, ignoring ASCII case. FindFirst walks the catalogue's groups and then the
 * three selectors in a fixed order and returns the first hit, so a name or number present in two
 * groups resolves to the earlier one.
 */
#include "cli/parsing/ParameterLookup.h"

#include <array>
#include <span>

#include "catalogue/parameters/ParameterCatalogue.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "cli/parsing/CliArguments.h"

namespace tonarch {

namespace {

// The selectors are kept outside the groups, yet the module has them like any parameter.
constexpr std::array<ParameterDefinition, 3> kModuleSelectors = {{
    {"MULTIMODE_BASIC_CHANNEL", MULTIMODE_BASIC_CHANNEL},
    {"PRESET_SELECT", PRESET_SELECT},
    {"LAYER_SELECT", LAYER_SELECT},
}};

// Unequal lengths never match. Only a to z are raised (by 32), so 'preset_select' equals
// 'PRESET_SELECT', but every other byte must be identical.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

template <typename Match>
std::optional<ParameterDefinition> FindFirst(Match match) {
    // The order of this list decides which definition wins when two share a number or a name.
    const std::span<const ParameterDefinition> groups[] = {
        catalogue::MasterParameters(),
        catalogue::MasterArpParameters(),
        catalogue::MultimodeParameters(),
        catalogue::BeatsParameters(),
        catalogue::ArpPatternParameters(),
        catalogue::PresetParameters(),
        catalogue::PresetArpParameters(),
        catalogue::LayerParameters(),
        std::span<const ParameterDefinition>(kModuleSelectors),
    };
    for (const auto& group : groups) {
        for (const ParameterDefinition& definition : group) {
            if (match(definition)) {
                return definition;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ParameterDefinition> FindModuleParameter(std::string_view nameOrNumber) {
    // A value ParseCliNumber accepts is tried as a number only, never also as a name.
    if (const auto number = ParseCliNumber(nameOrNumber)) {
        return FindFirst(
            [&](const ParameterDefinition& definition) { return definition.number == *number; });
    }
    return FindFirst([&](const ParameterDefinition& definition) {
        return SameName(definition.name, nameOrNumber);
    });
}

}  // namespace tonarch
