#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/display/ValueNameTables.h"

namespace tonarch {

// The numbered rules that turn a parameter value into the text the user reads. Every control
// that shows a value carries the number of its format, and every log line, list and file that
// prints a value uses the same rules.
inline constexpr int kFirstDisplayFormat = 0;
inline constexpr int kLastDisplayFormat = 78;
// Formats 35 to 78 show the value's name in one value-name table.
inline constexpr int kFirstNamedFormat = 35;

// The formats that are not a value-name table. 0 and 16 show the plain number, as any number
// that is no format does; the delays that may also be a note value use 16.
enum DisplayFormat : int {
    kFormatNumber = 0,
    kFormatFromOne = 1,
    kFormatDecibels = 2,
    kFormatPan = 3,
    kFormatPanFrom64 = 4,
    kFormatMilliseconds = 5,
    kFormatPercent = 6,
    kFormatKey = 7,
    kFormatKeyWithoutOctave = 8,
    kFormatTranspose = 9,
    kFormatGlideRate = 10,
    kFormatMidiOrBpm = 11,
    kFormatFineTune = 12,
    kFormatCurrentOrNumber = 13,
    kFormatOffOrNumber = 14,
    kFormatLfoRate = 15,
    kFormatDelayNumber = 16,
    kFormatTempoControl = 17,
    kFormatChannel = 18,
    kFormatChannelAndPort = 19,
    kFormatMasterOrChannel = 20,
    kFormatMasterOrChannelAndPort = 21,
    kFormatDelay = 22,
    kFormatBendRange = 23,
    kFormatMasterOrBendRange = 24,
    kFormatPlayedOrNumber = 25,
    kFormatArpStepKeyOffset = 26,
    kFormatBeatTrigger = 27,
    kFormatAsTriggerOrPercent = 28,
    kFormatBasicOrChannel = 29,
    kFormatBasicOrChannelAndPort = 30,
    kFormatNoneOrTranspose = 31,
    kFormatBpm = 32,
    kFormatEmpty = 33,
    kFormatTuningCents = 34,
};

// The text of value under format. A format number outside 0 to 78 shows the plain number, and so
// does a value outside a format's number table (glide and LFO rates, fine tune, keys): no format
// fails. A named format gives the empty text for a value without a name.
std::string FormatValue(const ValueNameTables& names, int format, std::int32_t value);

// The value-name table a format 35 to 78 shows; nullopt for the other formats.
std::optional<ValueNameList> NamedFormatList(int format);

}  // namespace tonarch
