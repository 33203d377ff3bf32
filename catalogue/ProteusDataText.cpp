/*
 * Answers ProteusData's ROM-name, module-name and value-text queries from valueNames_.
 * SetNamesDocument stores the names document and rebuilds those tables from it straight away, so
 * later lookups use the new names.
 */
#include "catalogue/ProteusData.h"
#include "catalogue/display/DisplayFormats.h"

namespace tonarch {

std::string ProteusData::RomName(std::int32_t romId) const {
    return valueNames_.Name(ValueNameList::SIMM_NAME, romId);
}

std::string ProteusData::MemberName(int member) const {
    return valueNames_.Name(ValueNameList::MODULE_NAME, member);
}

std::string ProteusData::FormatValue(int format, std::int32_t value) const {
    return tonarch::FormatValue(valueNames_, format, value);
}

void ProteusData::SetNamesDocument(GlobalResources* names) {
    namesDocument_ = names;
    RebuildValueNames();
}

void ProteusData::RebuildValueNames() {
    valueNames_.Rebuild(namesDocument_);
}

}  // namespace tonarch
