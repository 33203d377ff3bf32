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

double VelocityCurveLevel(int index, double v) {
    v = std::clamp(v, 0.0, 1.0);
    // Shift Up & Comp 1 to 3 start ever higher and rise ever less.
    constexpr double kShiftedFloor[] = {0.25, 0.4, 0.55};
    // Extreme Comp 1 to 4 keep ever less of the range around the middle.
    constexpr double kExtremeRange[] = {0.4, 0.28, 0.16, 0.06};
    switch (index) {
        case 1:  // Compress
            return 0.2 + 0.6 * v;
        case 2:  // Exp-Lo, Comp-Hi
            return v < 0.5 ? 1.6 * v * v : 0.4 + 0.6 * std::sqrt((v - 0.5) * 2.0);
        case 3:  // Exp. Range 1
            return std::pow(v, 1.6);
        case 4:  // Exp. Range 2
            return std::pow(v, 2.4);
        case 5:  // Shft Up
            return std::min(1.0, v + 0.25);
        case 6:
        case 7:
        case 8: {
            const double floor = kShiftedFloor[index - 6];
            return floor + (1.0 - floor) * v;
        }
        case 9:
        case 10:
        case 11:
        case 12: {
            const double range = kExtremeRange[index - 9];
            return 0.55 - range / 2.0 + range * v;
        }
        case 13:  // Extreme Exp
            return std::pow(v, 4.0);
        default:  // Linear, and any value the module may add
            return v;
    }
}

int MenuPictureIndex(MenuPictureSet set, std::int32_t value) {
    switch (set) {
        case MenuPictureSet::kGlideCurves:
            // One picture per value, in value order.
            return value >= 0 && value < kGlideCurveCount ? value : -1;
        case MenuPictureSet::kVelocityCurves:
            return value >= 0 && value < kVelocityCurveCount ? value : -1;
        case MenuPictureSet::kNone:
            break;
    }
    return -1;
}

}  // namespace tonarch
