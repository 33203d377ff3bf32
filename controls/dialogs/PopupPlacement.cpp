/*
 * Reads and writes a window rectangle as four numbers and moves a stored rectangle back onto a
 * screen. RestoredPlacement builds on ClampRect.
 */
#include "controls/dialogs/PopupPlacement.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "platform/text/Format.h"

namespace tonarch {

std::optional<PlacementRect> ParsePlacement(std::string_view text) {
    std::array<int, 4> numbers{};
    std::size_t at = 0;
    for (int& number : numbers) {
        // Spaces and tabs are skipped before each number and after the last. A text that is empty
        // or too short fails at from_chars.
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        const char* begin = text.data() + at;
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(begin, end, number);
        // An out-of-range value also fails here, so "99999999999 0 0 0" gives no placement at all.
        if (error != std::errc() || next == begin) {
            return std::nullopt;
        }
        at = static_cast<std::size_t>(next - text.data());
    }
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    // Any text left over means no placement. "10 20 300 400 " passes, but "10 20 300 400 5" does
    // not.
    if (at != text.size()) {
        return std::nullopt;
    }
    return PlacementRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string FormatPlacement(const PlacementRect& rect) {
    return Format("%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
}

PlacementRect ClampRect(const PlacementRect& rect, const PlacementRect& screen) {
    PlacementRect moved = rect;
    const auto shift = [&moved](int dx, int dy) {
        moved.left += dx;
        moved.right += dx;
        moved.top += dy;
        moved.bottom += dy;
    };
    // The right and bottom edges are clamped first, so a rectangle larger than the screen ends up
    // aligned left and top. With screen 0..1000 and left -50, right 1200, the first shift gives
    // -250..1000, and the left check then gives 0..1250.
    if (moved.right > screen.right) {
        shift(screen.right - moved.right, 0);
    }
    if (moved.bottom > screen.bottom) {
        shift(0, screen.bottom - moved.bottom);
    }
    if (moved.left < screen.left) {
        shift(screen.left - moved.left, 0);
    }
    if (moved.top < screen.top) {
        shift(0, screen.top - moved.top);
    }
    return moved;
}

PlacementRect RestoredPlacement(const PlacementRect& stored, const PlacementRect& present,
                                const PlacementRect& screen, bool resizable) {
    PlacementRect wanted = stored;
    // A fixed-size window keeps its present size and only takes the stored top-left corner.
    if (!resizable) {
        wanted.right = wanted.left + present.Width();
        wanted.bottom = wanted.top + present.Height();
    }
    return ClampRect(wanted, screen);
}

}  // namespace tonarch
