/*
 * Keeps parameter records in a map keyed by number. AddDefinitions seeds catalogue records without
 * overwriting any, PutParameter inserts a record or refreshes only the value fields of one already
 * held, and the two Find overloads look a number up without inserting.
 */
#include "catalogue/parameters/ParameterTable.h"

namespace tonarch {

void ParameterTable::AddDefinitions(std::span<const ParameterDefinition> definitions) {
    for (const ParameterDefinition& definition : definitions) {
        records_.try_emplace(definition.number, definition);
    }
}

Parameter& ParameterTable::PutParameter(const Parameter& record) {
    // try_emplace copies the record only when the number is absent. Otherwise the map is left
    // untouched and inserted is false, so the six value fields are copied in by hand below and the
    // stored range, default and read-only flag survive.
    const auto [position, inserted] = records_.try_emplace(record.number, record);
    Parameter& stored = position->second;
    if (!inserted) {
        stored.value = record.value;
        stored.previousValue = record.previousValue;
        stored.romId = record.romId;
        stored.previousRomId = record.previousRomId;
        stored.text = record.text;
        stored.previousText = record.previousText;
    }
    return stored;
}

Parameter* ParameterTable::Find(std::int32_t number) {
    const auto position = records_.find(number);
    return position == records_.end() ? nullptr : &position->second;
}

const Parameter* ParameterTable::Find(std::int32_t number) const {
    const auto position = records_.find(number);
    return position == records_.end() ? nullptr : &position->second;
}

}  // namespace tonarch
