#include "controls/kinds/MenuPictures.h"

#include <algorithm>
#include <cmath>

namespace tonarch {

namespace {

constexpr int kLinearCurve = 0;
constexpr int kSlowCurve = 4;
constexpr int kFastCurve = 5;

}  // namespace

double GlideCurveLevel(int index, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (index <= kLinearCurve || index >= kGlideCurveCount) {
        return t;
    }
    if (index <= kSlowCurve) {
        // Slowest bends most: t to the 5th, Slow to the 2nd.
        const double power = static_cast<double>(kSlowCurve - index + 2);
        return std::pow(t, power);
    }
    // Fast bends least: the mirror of Slow; Fastest the mirror of Slowest.
    const double power = static_cast<double>(index - kFastCurve + 2);
    return 1.0 - std::pow(1.0 - t, power);
}

int MenuPictureIndex(MenuPictureSet set, std::int32_t value) {
    switch (set) {
        case MenuPictureSet::kGlideCurves:
            // One picture per value, in value order.
            return value >= 0 && value < kGlideCurveCount ? value : -1;
        case MenuPictureSet::kNone:
            break;
    }
    return -1;
}

}  // namespace tonarch
