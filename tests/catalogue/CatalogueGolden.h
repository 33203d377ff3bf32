#pragma once

#include <string_view>

namespace tonarch {

// The catalogue written out by hand, one "NAME number" line per definition in list order, to
// check the program's tables against.
struct GoldenGroup {
    std::string_view name;
    std::string_view lines;
};

extern const GoldenGroup kGoldenCatalogue[8];

}  // namespace tonarch
