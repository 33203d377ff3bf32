#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// The system's own numbers, 9000 and up: buttons, editor-side values and notifiers. They travel
// the routes of the module's parameters but never reach the wire.
struct SystemParameterEntry {
    std::int32_t number = 0;
    std::string_view name;
};

// Every one of them in number order. The names live as long as the process.
const std::vector<SystemParameterEntry>& SystemParameterTable();

// The name of a system number; empty for a number that is none.
std::string_view SystemParameterName(std::int32_t number);

// A fresh record for a system number: its name, range 0 to 1, writable. A number that is none
// gives a record with an empty name.
Parameter SystemParameter(std::int32_t number);

}  // namespace tonarch
