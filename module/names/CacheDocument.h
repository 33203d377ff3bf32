#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterTable.h"
#include "xml/XMLElement.h"

namespace tonarch {

// The element and attribute names of the configuration cache and the user cache, and the reader
// and writer of what they hold: object names by kind, and parameters as ranges or as values (the
// values form is shared with the preset documents). Nothing here talks to the module or the disk.

// The text both cache files are made from.
inline constexpr std::string_view kCacheDocumentText =
    "<?xml version='1.0' ?><ProteusConfig></ProteusConfig>";
inline constexpr std::string_view kCacheRootElement = "ProteusConfig";
inline constexpr std::string_view kSimmsElement = "SIMMS";
inline constexpr std::string_view kSimmElement = "SIMM";
inline constexpr std::string_view kParametersElement = "PARAMETERS";
// The id of a ROM on a SIMM element, and the index of an object on a name element.
inline constexpr std::string_view kSimmIdAttribute = "SIMM_ID";

// Numbers are written and read as 32-bit integers of which only the low 16 bits count, as a
// signed number: 70000 reads as 4464.
inline std::int32_t Low16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// The attribute read as a number, cut to 16 bits; 0 when it is missing or not a number.
std::int32_t ReadCacheNumber(const XMLElement& element, std::string_view attribute);

// Appends to parent the element of kind's plural (PRESETS ...) holding one element per object of
// the kind in data, in index order: SIMM_ID the index, text the name without its trailing blanks
// (an empty or blank name leaves the element without text). The plural is written even when the
// kind has no objects. False for a kind that is not 1 to 6 or a parent in no document.
bool WriteObjectNames(const _SimmData& data, int kind, XMLElement& parent);

// How many elements of kind (PRESET ...) stand under the kind's plural in simm; 0 without it.
std::int32_t CountObjectElements(const XMLElement& simm, int kind);

// Stores the names of kind found under the kind's plural in simm into data: each by its SIMM_ID,
// its trailing blanks removed, at most 16 characters; an index outside the set is ignored. A
// missing plural reads nothing and is not a failure. False only for a kind that is not 1 to 6 or
// a simm that is not an element.
bool ReadObjectNames(_SimmData& data, int kind, const XMLElement& simm);

// The id (SIMM_ID) and the object counts of a SIMM element; arps are counted only when withArps.
SimmEntry ReadSimmCounts(const XMLElement& simm, bool withArps);

// Reads the names of every kind whose count in counts is above 0, in kind order, into data. On
// failure failedKind tells which kind could not be read.
bool ReadSimmNames(_SimmData& data, const XMLElement& simm, const SimmEntry& counts,
                   int& failedKind);

// What a parameter element carries.
enum class ParameterForm {
    // MIN_VALUE, MAX_VALUE, DEFAULT and READ_ONLY (1 or 0), in this order.
    kRanges,
    // VALUE and, for a parameter with a ROM id companion, SIMM_ID (the record's romId).
    kValues,
};

// Appends one element per record of table to parent, in ascending number, named by the
// parameter's name. A record for which include says false is left out. False when parent belongs
// to no document or an element cannot be made.
bool WriteParameters(const ParameterTable& table, XMLElement& parent, ParameterForm form,
                     const std::function<bool(const Parameter&)>& include = nullptr);

// What the reader hands back to its caller while it reads a table.
struct ParameterReadHooks {
    // Ranges form: a record without an element in the document (its range is to be asked).
    std::function<void(Parameter&)> missing;
    // Values form: a record whose value (and ROM id) was just loaded.
    std::function<void(Parameter&)> loaded;
    // Once per record, read or not.
    std::function<void()> step;
};

// Reads every record of table, in ascending number, from the child of parent named by the
// parameter's name. Ranges form: minimum, maximum and default from their attributes and readOnly
// from READ_ONLY not 0. Values form: the value (and for a parameter with a companion the ROM id)
// replaces the current one, which becomes the previous one; a record without an element is left
// as it is. False when parent is not an element.
bool ReadParameters(ParameterTable& table, const XMLElement& parent, ParameterForm form,
                    const ParameterReadHooks& hooks = {});

}  // namespace tonarch
