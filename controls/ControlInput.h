#pragma once

#include <string_view>

namespace tonarch {

// A rectangle of a control's client area in device-independent pixels; right and bottom are
// outside it.
struct ControlRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const ControlRect&) const = default;
};

// The keys controls act on, whatever the window system calls them.
enum class ControlKeyCode {
    kOther,
    kEscape,
    kPageUp,
    kPageDown,
    kLeft,
    kRight,
    kUp,
    kDown,
    kSpace,
    kHome,
    kEnd,
    kF5,
    kKeypadPlus,
    kKeypadMinus
};

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    bool Any() const { return ctrl || shift || alt; }
};

// How wide a text is in the control's font, and how high a line.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int TextWidth(std::string_view text) const = 0;
    virtual int LineHeight() const = 0;
};

}  // namespace tonarch
