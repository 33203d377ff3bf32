#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "catalogue/display/ValueNameTables.h"

namespace tonarch {

// One built-in name of a value.
struct ValueNameDefault {
    std::int32_t value = 0;
    std::string_view text;
};

// The built-in names of one table, in ascending value.
struct ValueNameListDefaults {
    ValueNameList list;
    std::string_view key;
    std::span<const ValueNameDefault> entries;
};

// The built-in names of every table, in the order of ValueNameList, which is the order they are
// built in.
std::span<const ValueNameListDefaults> AllValueNameDefaults();

// The tables by theme, each in the order of ValueNameList.
namespace value_names {
// Module and ROM names, filters, layers and effect algorithms.
std::span<const ValueNameListDefaults> ModuleLists();
// Patch-cord sources and destinations.
std::span<const ValueNameListDefaults> CordLists();
// Master, multimode, beat, layer and preset settings.
std::span<const ValueNameListDefaults> SettingLists();
// The arpeggiator.
std::span<const ValueNameListDefaults> ArpLists();
}  // namespace value_names

// Count entries of base from first on, each with the text of the entry of changes with its value
// when there is one: a table that differs from another in a few names.
template <std::size_t Count>
constexpr std::array<ValueNameDefault, Count> DeriveValueNames(
    std::span<const ValueNameDefault> base, std::size_t first,
    std::span<const ValueNameDefault> changes) {
    std::array<ValueNameDefault, Count> derived{};
    for (std::size_t i = 0; i < Count; ++i) {
        derived[i] = base[first + i];
        for (const ValueNameDefault& change : changes) {
            if (change.value == derived[i].value) {
                derived[i].text = change.text;
            }
        }
    }
    return derived;
}

}  // namespace tonarch
