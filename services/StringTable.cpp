/*
 * Looks up texts by number in the string table with a binary search.
 */
#include "services/StringTable.h"

#include <algorithm>

namespace tonarch {

std::optional<std::string> LoadString(int id) {
    const std::span<const StringTableEntry> entries = StringTableEntries();
    // The binary search relies on the ascending, unique order of the table; the first entry not
    // below id must then match it exactly.
    const auto found = std::lower_bound(
        entries.begin(), entries.end(), id,
        [](const StringTableEntry& entry, int wanted) { return entry.id < wanted; });
    if (found == entries.end() || found->id != id) {
        return std::nullopt;
    }
    return std::string(found->text);
}

std::string StringText(int id) {
    return LoadString(id).value_or(std::string());
}

}  // namespace tonarch
