/*
 * Lays out the envelope graph's title, zoom boxes and plot area from the client size and letter
 * size. It also converts envelope time and level to pixels and back. Each layout edge is clamped
 * so that no rectangle turns inside out, however small the client area.
 */
#include "controls/graphs/EnvGraphGeometry.h"

#include <algorithm>

namespace tonarch {

namespace {

// Division rounded to the nearest whole number, halves away from zero; the denominator is
// positive.
std::int64_t RoundedDivide(std::int64_t numerator, std::int64_t denominator) {
    // Example: 7 / 2 gives 4 and -7 / 2 gives -4.
    const std::int64_t half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

}  // namespace

// Example: 200 × 100 with an 8 × 12 letter gives plus (187, 1, 199, 15), minus (171, 1, 183, 15)
// and graph (3, 17, 197, 97).
EnvGraphLayout LayOutEnvGraph(int width, int height, int letterWidth, int letterHeight) {
    // The client area less a pixel on every side.
    const ControlRect area{1, 1, std::max(1, width - 1), std::max(1, height - 1)};
    const int titleBottom = std::min(area.bottom, area.top + letterHeight + 2);
    EnvGraphLayout layout;
    layout.plus = {std::max(area.left, area.right - letterWidth - 4), area.top, area.right,
                   titleBottom};
    const int minusRight = std::max(area.left, area.right - letterWidth - 8);
    layout.minus = {std::max(area.left, area.right - 2 * letterWidth - 12), area.top, minusRight,
                    titleBottom};
    layout.title = {area.left, area.top, std::max(area.left, layout.minus.left - 4), titleBottom};
    layout.graph = {area.left + 2, titleBottom + 2, std::max(area.left + 2, area.right - 2),
                    std::max(titleBottom + 2, area.bottom - 2)};
    return layout;
}

// The time span is a whole number: zoom 2 shows 381, and a zoom below 1 gives 0, which Valid
// rejects.
EnvGraphMapping::EnvGraphMapping(const ControlRect& graph, int zoom, std::int32_t levelMinimum,
                                 std::int32_t levelMaximum)
    : left_(graph.left + kMargin),
      bottom_(graph.bottom - kMargin),
      width_(graph.Width() - 2 * kMargin),
      height_(graph.Height() - 2 * kMargin),
      timeSpan_(zoom >= 1 ? kFullTime / zoom : 0),
      levelMinimum_(levelMinimum),
      levelMaximum_(levelMaximum),
      levelSpan_(
          std::max<std::int64_t>(1, static_cast<std::int64_t>(levelMaximum) - levelMinimum)) {}

EnvPoint EnvGraphMapping::ToPixel(std::int64_t time, std::int64_t level) const {
    // y grows downward, so a higher level moves up from bottom_ by subtraction.
    return {left_ + RoundedDivide(time * width_, timeSpan_),
            bottom_ - RoundedDivide((level - levelMinimum_) * height_, levelSpan_)};
}

EnvPoint EnvGraphMapping::FromPixel(std::int64_t x, std::int64_t y) const {
    return {RoundedDivide((x - left_) * timeSpan_, width_),
            levelMinimum_ + RoundedDivide((bottom_ - y) * levelSpan_, height_)};
}

}  // namespace tonarch
