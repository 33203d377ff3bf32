#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/ValueNameTables.h"

namespace tonarch {

// The numbered rules that turn a parameter value into the text the user reads. Every control
// that shows a value carries the number of its format, and every log line, list and file that
// prints a value uses the same rules.
inline constexpr int kFirstDisplayFormat = 0;
inline constexpr int kLastDisplayFormat = 78;
// Formats 35 to 78 show the value's name in one value-name table.
inline constexpr int kFirstNamedFormat = 35;

// The text of value under format. A format number outside 0 to 78 shows the plain number, and so
// does a value outside a format's number table (glide and LFO rates, fine tune, keys): no format
// fails. A named format gives the empty text for a value without a name.
std::string FormatValue(const ValueNameTables& names, int format, std::int32_t value);

// The value-name table a format 35 to 78 shows; nullopt for the other formats.
std::optional<ValueNameList> NamedFormatList(int format);

}  // namespace tonarch
