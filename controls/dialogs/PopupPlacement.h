#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

// A window's rectangle in screen pixels, edges inclusive as the settings keep them.
struct PlacementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PlacementRect&) const = default;
};

// A stored placement, "left top right bottom"; none unless it reads as exactly four numbers (a
// hand-edited "12 abc" must not move the window to 12, 0).
std::optional<PlacementRect> ParsePlacement(std::string_view text);
std::string FormatPlacement(const PlacementRect& rect);

// Moves (never resizes) rect onto screen: its right and bottom edges first, then its left and top.
PlacementRect ClampRect(const PlacementRect& rect, const PlacementRect& screen);

// Where a window goes when it comes back: the stored rectangle moved onto the screen, with the
// window's present size unless it is resizable.
PlacementRect RestoredPlacement(const PlacementRect& stored, const PlacementRect& present,
                                const PlacementRect& screen, bool resizable);

}  // namespace tonarch
