#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// Parameter records by number, iterated in ascending number.
class ParameterTable {
public:
    using Records = std::map<std::int32_t, Parameter>;

    // Inserts a catalogue record for each definition whose number is not in the table yet; a
    // record already there is left as it is, so filling a table again loses nothing.
    void AddDefinitions(std::span<const ParameterDefinition> definitions);

    // Inserts a copy of the record when its number is absent. When present, only the value
    // fields (value, ROM id and text with their previous ones) are copied in; the stored range,
    // default and read-only flag stay. Returns the stored record.
    Parameter& PutParameter(const Parameter& record);

    // nullptr when the number is not in the table.
    Parameter* Find(std::int32_t number);
    const Parameter* Find(std::int32_t number) const;
    bool Contains(std::int32_t number) const { return records_.count(number) != 0; }

    std::size_t Size() const { return records_.size(); }
    bool Empty() const { return records_.empty(); }
    Records::iterator begin() { return records_.begin(); }
    Records::iterator end() { return records_.end(); }
    Records::const_iterator begin() const { return records_.begin(); }
    Records::const_iterator end() const { return records_.end(); }

private:
    Records records_;
};

}  // namespace tonarch
