#pragma once

#include <cstdint>

#include "controls/ControlInput.h"

namespace tonarch {

// A point in a control's client coordinates, or on the envelope's own scale.
struct EnvPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const EnvPoint&) const = default;
};

// Where the envelope graph puts its parts, from the client size and the size of the letter "X"
// in its font: the title line on top with the "-" and "+" boxes at its right end, the graph
// below.
struct EnvGraphLayout {
    ControlRect title;
    ControlRect plus;
    ControlRect minus;
    ControlRect graph;
    bool operator==(const EnvGraphLayout&) const = default;
};

EnvGraphLayout LayOutEnvGraph(int width, int height, int letterWidth, int letterHeight);

// The envelope's scale laid over the graph: time from 0 to 762 / zoom runs from 5 pixels inside
// the graph's left edge to 5 pixels inside its right edge, the level range upwards from 5 pixels
// above its bottom to 5 pixels below its top. Time beyond the end lies right of the graph and is
// clipped away when drawn.
class EnvGraphMapping {
public:
    // The longest envelope: six stages of the highest rate.
    static constexpr std::int64_t kFullTime = 6 * 127;
    // Inside the graph on every side.
    static constexpr int kMargin = 5;

    EnvGraphMapping(const ControlRect& graph, int zoom, std::int32_t levelMinimum,
                    std::int32_t levelMaximum);

    // A graph too small for its margins, or a zoom that leaves no time to show, maps nothing.
    bool Valid() const { return width_ > 0 && height_ > 0 && timeSpan_ > 0; }
    // The time shown across the graph.
    std::int64_t TimeSpan() const { return timeSpan_; }
    std::int32_t LevelMinimum() const { return levelMinimum_; }
    std::int32_t LevelMaximum() const { return levelMaximum_; }

    // Envelope (time, level) to pixels and back, each rounded to the nearest. Only for a valid
    // mapping.
    EnvPoint ToPixel(std::int64_t time, std::int64_t level) const;
    EnvPoint FromPixel(std::int64_t x, std::int64_t y) const;

private:
    std::int64_t left_ = 0;
    std::int64_t bottom_ = 0;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t timeSpan_ = 0;
    std::int32_t levelMinimum_ = 0;
    std::int32_t levelMaximum_ = 0;
    // The level range; less than 1 counts as 1.
    std::int64_t levelSpan_ = 1;
};

}  // namespace tonarch
