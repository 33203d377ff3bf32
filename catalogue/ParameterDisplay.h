#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

class ProteusData;

// How the editors show a parameter's value: a display format, the name the value has in a
// value-name list (a menu), or the name of the object the value selects.
struct ParameterDisplay {
    int format = 0;  // the display format; a named format for a menu's parameter
    // Negative values are note values, named by the LFO-rate list (the menus with "Other...").
    bool notesBelowZero = false;
    int objectKind = 0;  // the value selects an object of this kind (preset, instrument ...)
};

// The display of a parameter on a module with these capabilities (32 channels changes the
// channel formats). A parameter no editor binds specially is shown as a plain number.
ParameterDisplay DisplayOf(std::int32_t number, std::uint32_t capabilities);

// The text of value under display, for a parameter whose object ROM is romId.
std::string DisplayText(const ProteusData& data, const ParameterDisplay& display,
                        std::int32_t value, std::int32_t romId);

// The value from minimum to maximum whose display text is text, compared without regard to
// case and to blanks at either end; the lowest such value, or nothing.
std::optional<std::int32_t> ValueOfText(const ProteusData& data, const ParameterDisplay& display,
                                        const Parameter& parameter, std::string_view text);

}  // namespace tonarch
