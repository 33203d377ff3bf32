#include "data/ProteusData.h"

namespace tonarch {

// The rules that turn parameter values into text come with the display formats and the
// value-name tables; until then a value shows as its number and these steps have nothing to build.
void ProteusData::BuildDisplayFormats() {}

void ProteusData::BuildValueNameTables() {}

}  // namespace tonarch
