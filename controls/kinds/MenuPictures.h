#pragma once

#include <cstdint>

namespace tonarch {

// The sets of 16-pixel pictures a value picker shows beside its names, one picture per value.
enum class MenuPictureSet {
    kNone,
    // LAYER_GLIDE_CURVE: Linear, then Slowest to Slow, then Fast to Fastest.
    kGlideCurves,
    // MASTER_VEL_CURVE: Linear, Compress, Exp-Lo Comp-Hi, the expanded ranges, the shifted and
    // compressed ones, the extreme compressions and Extreme Exp.
    kVelocityCurves,
};

// One picture of a set.
struct MenuPicture {
    MenuPictureSet set = MenuPictureSet::kNone;
    int index = 0;

    bool operator==(const MenuPicture&) const = default;
};

// The glide curves the module offers.
inline constexpr int kGlideCurveCount = 9;

// How far a glide of curve index has come (0 to 1) after the part t (0 to 1) of its time. The
// slow curves start slowly and end quickly, the fast ones the other way round; each step away
// from Linear bends the curve further.
double GlideCurveLevel(int index, double t);

// The velocity curves the module offers.
inline constexpr int kVelocityCurveCount = 14;

// The level (0 to 1) a velocity curve of index gives the played velocity v (0 to 1): a shape
// that tells the curves apart as their names describe them (compressed ones flatter, shifted
// ones higher, expanded ones bent down), not the module's exact table.
double VelocityCurveLevel(int index, double v);

// The picture of value in set; none (index -1) for a value the set has no picture of.
int MenuPictureIndex(MenuPictureSet set, std::int32_t value);

}  // namespace tonarch
