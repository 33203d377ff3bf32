#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonarch {

// The number tables behind the display formats of fine tune, glide rate and LFO rate.

// The fine tune of a magnitude in 64ths of a semitone, in cents with one decimal, the whole part
// two characters wide: " 0.0" for 0, " 1.2" for 1, "98.7" for 63 and "100.0" for 64, a full
// semitone. nullopt outside 0 to 64.
std::optional<std::string> FineTuneText(std::int32_t magnitude);

// The glide time of a rate 0 to 127 in units of 2 ms; nullopt outside the table.
std::optional<std::int32_t> GlideRateEntry(std::int32_t rate);

// The LFO frequency of a rate 0 to 127 in hundredths of a hertz; nullopt outside the table.
std::optional<std::int32_t> LfoRateEntry(std::int32_t rate);

}  // namespace tonarch
