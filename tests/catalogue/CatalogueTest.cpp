/*
 * Compares the eight parameter groups the code returns with the hand-written golden catalogue.
 * Each golden group's text is parsed into name and number entries and checked position by position
 * against the group, after its own size is checked. A second test walks all groups together and
 * requires every number and name to be unique and within 1..1992. kGroups and kGoldenCatalogue are
 * both indexed by the same group number, so their order must match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/CatalogueGolden.h"
#include "catalogue/parameters/ParameterCatalogue.h"

namespace tonarch {
namespace {

// One name and number pair that both the golden text and the code's definitions turn into, so one
// EXPECT_EQ compares both fields.
struct Entry {
    std::string name;
    int number = 0;
    bool operator==(const Entry&) const = default;
};

// gtest finds this by lookup in the namespace and uses it to print a mismatching entry as "NAME
// number".
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.name << ' ' << entry.number;
}

std::vector<Entry> ParseGolden(std::string_view lines) {
    std::vector<Entry> entries;
    std::istringstream in{std::string(lines)};
    Entry entry;
    // Reads whitespace-separated pairs until extraction fails, so a number that does not parse
    // ends the list early; the size check against the expected count then fails.
    while (in >> entry.name >> entry.number) {
        entries.push_back(entry);
    }
    return entries;
}

std::vector<Entry> FromCode(std::span<const ParameterDefinition> definitions) {
    std::vector<Entry> entries;
    for (const ParameterDefinition& definition : definitions) {
        entries.push_back({std::string(definition.name), definition.number});
    }
    return entries;
}

// The groups in catalogue order, as the golden table lists them.
const std::function<std::span<const ParameterDefinition>()> kGroups[8] = {
    catalogue::MasterParameters,    catalogue::MasterArpParameters,  catalogue::MultimodeParameters,
    catalogue::BeatsParameters,     catalogue::ArpPatternParameters, catalogue::PresetParameters,
    catalogue::PresetArpParameters, catalogue::LayerParameters,
};

TEST(Catalogue, EveryGroupMatchesTheHandWrittenListInOrder) {
    // Expected counts in kGroups order; 53+21+24+12+19+105+18+156 = 408, the total checked at the
    // end.
    const std::size_t sizes[8] = {53, 21, 24, 12, 19, 105, 18, 156};
    std::size_t total = 0;
    for (std::size_t group = 0; group < 8; ++group) {
        SCOPED_TRACE(std::string(kGoldenCatalogue[group].name));
        const std::vector<Entry> golden = ParseGolden(kGoldenCatalogue[group].lines);
        ASSERT_EQ(golden.size(), sizes[group]);  // the golden list itself is complete
        const std::vector<Entry> code = FromCode(kGroups[group]());
        EXPECT_EQ(code.size(), golden.size());
        // Compares only the common prefix, so a size mismatch still reports the first differing
        // entries without indexing past the shorter list.
        for (std::size_t index = 0; index < std::min(code.size(), golden.size()); ++index) {
            EXPECT_EQ(code[index], golden[index]) << "at position " << index;
        }
        total += kGroups[group]().size();
    }
    EXPECT_EQ(total, 408u);
}

TEST(Catalogue, NamesAndNumbersAreUniqueAndWithinTheModulesRange) {
    std::set<int> numbers;
    std::set<std::string_view> names;
    for (const auto& group : kGroups) {
        for (const ParameterDefinition& definition : group()) {
            SCOPED_TRACE(std::string(definition.name));
            // insert reports false for a value already present, so a repeated number or name fails
            // here with the definition's name in the trace.
            EXPECT_TRUE(numbers.insert(definition.number).second);
            EXPECT_TRUE(names.insert(definition.name).second);
            EXPECT_GE(definition.number, 1);
            EXPECT_LE(definition.number, 1992);
        }
    }
    // 408 distinct numbers for 408 definitions means no number repeats across groups either.
    EXPECT_EQ(numbers.size(), 408u);
}

}  // namespace
}  // namespace tonarch
