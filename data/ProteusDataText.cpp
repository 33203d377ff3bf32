#include "data/ProteusData.h"

namespace tonarch {

// The rules that turn parameter values into text come with the display formats and the
// value-name tables; until then a value shows as its number and these steps have nothing to build.
void ProteusData::BuildDisplayFormats() {}

void ProteusData::BuildValueNameTables() {}

}  // namespace tonarch

namespace tonarch {

// The ROM and module names live in the value-name tables (SIMM_NAME, MODULE_NAME); until those
// are built a ROM and a module have no name of their own.
std::string ProteusData::RomName(std::int32_t /*romId*/) const {
    return {};
}

std::string ProteusData::MemberName(int /*member*/) const {
    return {};
}

}  // namespace tonarch
