/*
 * Maps kinds 1 to 6 onto string table entries 198 to 203, so kind 3 reads entry 200.
 */
#include "services/ObjectKindWord.h"

#include "services/StringTable.h"

namespace tonarch {

namespace {
constexpr int kFirstKindText = 198;    // 198 "Preset" ... 203 "Riff"
constexpr int kUnknownKindText = 204;  // "Unknown"
}  // namespace

std::string ObjectKindWord(int kind) {
    return StringText(kind >= 1 && kind <= 6 ? kFirstKindText + kind - 1 : kUnknownKindText);
}

}  // namespace tonarch
