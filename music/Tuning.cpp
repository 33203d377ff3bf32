#include "music/Tuning.h"

#include <algorithm>

namespace tonarch {
namespace {

constexpr int kHighestByte = 127;
constexpr int kHighestFineBeforeNoChange = 126;
constexpr int kFractionHighUnit = 128;

}  // namespace

TuningSet::TuningSet() {
    for (int key = 0; key < kTuningKeyCount; ++key) {
        tunings[static_cast<std::size_t>(key)].base = key;
    }
}

TuningBytes LimitTuningBytes(TuningBytes bytes) {
    bytes.base = std::clamp(bytes.base, 0, kHighestByte);
    bytes.coarse = std::clamp(bytes.coarse, 0, kHighestByte);
    const bool highestPitch = bytes.base == kHighestByte && bytes.coarse == kHighestByte;
    bytes.fine =
        std::clamp(bytes.fine, 0, highestPitch ? kHighestFineBeforeNoChange : kHighestByte);
    return bytes;
}

TuningBytes ToTuningBytes(const Tuning& tuning) {
    const std::int32_t fraction = std::clamp(tuning.fraction, 0, kFractionUnits - 1);
    return LimitTuningBytes(
        {tuning.base, fraction / kFractionHighUnit, fraction % kFractionHighUnit});
}

Tuning FromTuningBytes(const TuningBytes& bytes) {
    return {bytes.base, bytes.coarse * kFractionHighUnit + bytes.fine};
}

}  // namespace tonarch
