/*
 * Checks ROM ids against the built-in list of SIMM names and turns the user's FROM=TO texts into a
 * RomMap. IsKnownRomId and RomIdLabel each search that list from its start. ParseRomMap reads both
 * sides of each text with ParseId and checks them against the list and the pairs read so far. It
 * stops at the first bad text.
 */
#include "library/remap/RomMap.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "catalogue/display/ValueNameDefaults.h"
#include "platform/text/Format.h"

namespace tonarch {
namespace {

// When no list is marked SIMM_NAME the span is empty; then no id is known and every label falls
// back to "id N".
std::span<const ValueNameDefault> BuiltInRomNames() {
    for (const ValueNameListDefaults& list : value_names::ModuleLists()) {
        if (list.list == ValueNameList::SIMM_NAME) {
            return list.entries;
        }
    }
    return {};
}

// A decimal id of at most 14 bits, the widest a dump carries.
std::optional<std::int32_t> ParseId(std::string_view text) {
    std::int32_t value = 0;
    // The whole text must be read. "12x" stops early, "-3" is below 0 and "16384" is over 16383,
    // so each gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > 16383) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool IsKnownRomId(std::int32_t id) {
    const auto names = BuiltInRomNames();
    // 0 is refused before the search, even were the list to name it.
    return id != 0 && std::any_of(names.begin(), names.end(),
                                  [id](const ValueNameDefault& name) { return name.value == id; });
}

std::string RomIdLabel(std::int32_t id) {
    for (const ValueNameDefault& name : BuiltInRomNames()) {
        if (name.value == id) {
            return Format("%s (id %d)", std::string(name.text), id);
        }
    }
    return Format("id %d", id);
}

RomMapParse ParseRomMap(std::span<const std::string> pairs) {
    RomMapParse parse;
    if (pairs.empty()) {
        parse.problem = "no --rom FROM=TO given";
        return parse;
    }
    for (const std::string& pair : pairs) {
        // Only the first '=' splits: in "4=5=6" the TO text is "5=6", which ParseId refuses.
        const std::size_t equals = pair.find('=');
        const auto from = equals == std::string::npos
                              ? std::nullopt
                              : ParseId(std::string_view(pair).substr(0, equals));
        const auto to = equals == std::string::npos
                            ? std::nullopt
                            : ParseId(std::string_view(pair).substr(equals + 1));
        if (!from || !to) {
            parse.problem = Format("--rom takes FROM=TO, two ROM ids, not '%s'", pair);
        } else if (!IsKnownRomId(*from) || !IsKnownRomId(*to)) {
            parse.problem = Format("--rom %s: the family knows no ROM with id %d", pair,
                                   IsKnownRomId(*from) ? *to : *from);
        } else if (*from == *to) {
            parse.problem = Format("--rom %s takes a ROM for itself", pair);
        } else if (const auto given = parse.map.find(*from);
                   given != parse.map.end() && given->second != *to) {
            // Repeating a pair, as 4=5 twice, passes; only a second, different TO for the same
            // FROM fails.
            parse.problem =
                Format("--rom gives ROM %d two replacements, %d and %d", *from, given->second, *to);
        } else {
            parse.map[*from] = *to;
            // Skips the clear below, which every failing branch falls through to.
            continue;
        }
        // So a failed parse never hands back the pairs read before the bad one.
        parse.map.clear();
        return parse;
    }
    return parse;
}

}  // namespace tonarch
