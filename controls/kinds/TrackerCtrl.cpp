/*
 * Turns a parameter record's minimum, maximum and value into a slider's geometry and back, and
 * turns keys, wheel notches and mouse drags into committed values. Every redraw rebuilds the whole
 * layout through Relayout, which places the label, value text, track and band from the client size
 * and font, then positions the thumb with ValueToPixel and the ticks with TickStep. Mouse input
 * runs press, move, release: a press on the thumb opens the optional undo group and starts a drag,
 * each move commits through Show, and the release commits the last position before the group
 * closes. Cancel and CaptureLost end a drag without restoring earlier values.
 */
#include "controls/kinds/TrackerCtrl.h"

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

constexpr int kHalfThumb = TrackerCtrl::kThumbLength / 2;
constexpr int kTrackInset = 4;
constexpr int kTrackWidth = 4;
// Ticks must be at least this far apart.
constexpr int kTickSpacing = 4;

// Division rounded to the nearest whole number, halves up, for either sign of the numerator
// (the denominator is positive).
std::int64_t RoundedDivide(std::int64_t numerator, std::int64_t denominator) {
    // Adding the denominator to twice the numerator and flooring the quotient by twice the
    // denominator gives floor(n/d + 1/2); the correction below turns C++'s truncation toward zero
    // into flooring for negative results. Example: n = -3, d = 2 gives twice = -4, quotient -1,
    // remainder 0, so -1.5 rounds up to -1; n = 5, d = 2 gives 12 / 4 = 3.
    const std::int64_t twice = 2 * numerator + denominator;
    const std::int64_t quotient = twice / (2 * denominator);
    return twice % (2 * denominator) < 0 ? quotient - 1 : quotient;
}

}  // namespace

// Options are stored before Relayout so the first layout already knows whether ticks are drawn and
// how long they are.
void TrackerCtrl::Setup(int tooltipId, Options options) {
    Register(tooltipId, Key());
    options_ = options;
    Relayout();
}

std::int32_t TrackerCtrl::Minimum() const {
    return Own() != nullptr ? Own()->minimum : 0;
}

std::int32_t TrackerCtrl::Maximum() const {
    return Own() != nullptr ? Own()->maximum : 0;
}

std::int32_t TrackerCtrl::Value() const {
    return Own() != nullptr ? Own()->value : 0;
}

int TrackerCtrl::PreferredHeight(const TextMeasure& measure) {
    // Frame, the text line, room for the thumb above and below the track, the ticks.
    return 2 + measure.LineHeight() + kTrackInset + kThumbDepth + 1 + 4 + 2;
}

void TrackerCtrl::SetGeometry(int width, int height, const TextMeasure& measure) {
    width_ = width;
    height_ = height;
    measure_ = &measure;
    Relayout();
}

// True when the track has no length along its direction or the range is empty or inverted; every
// conversion then falls back to the minimum end instead of dividing by a zero range or length.
bool TrackerCtrl::Degenerate() const {
    const ControlRect& track = layout_.track;
    const int length = layout_.horizontal ? track.Width() : track.Height();
    return length <= 0 || Minimum() >= Maximum();
}

void TrackerCtrl::Relayout() {
    Layout layout;
    // A square area counts as vertical.
    layout.horizontal = width_ > height_;
    const int line = measure_ != nullptr ? measure_->LineHeight() : 0;
    int valueWidth = 0;
    if (measure_ != nullptr) {
        if (Own() != nullptr) {
            // Room for the wider of the minimum's and maximum's text plus one character; without a
            // record a three-character width is reserved.
            valueWidth = std::max(measure_->TextWidth(ValueText(Minimum())),
                                  measure_->TextWidth(ValueText(Maximum()))) +
                         measure_->TextWidth("X");
        } else {
            valueWidth = measure_->TextWidth("XXX");
        }
    }
    // Everything sits one pixel inside the frame.
    const ControlRect area{1, 1, width_ - 1, height_ - 1};
    if (layout.horizontal) {
        layout.label = {area.left, area.top, std::max(area.left, area.right - valueWidth),
                        area.top + line};
        layout.value = {layout.label.right, area.top, area.right, area.top + line};
        const int trackTop = layout.label.bottom + kTrackInset;
        layout.track = {area.left + kTrackInset, trackTop, area.right - kTrackInset,
                        trackTop + kTrackWidth};
        layout.trackBand = {area.left, trackTop - kTrackInset, area.right,
                            trackTop - kTrackInset + kThumbDepth};
        layout.tickFrom = layout.trackBand.bottom + 1;
        layout.tickTo = layout.tickFrom + options_.tickLength;
    } else {
        layout.label = {area.left, area.top, area.right, area.top + line};
        layout.value = {area.left, std::max(layout.label.bottom, area.bottom - line), area.right,
                        area.bottom};
        const int centre = (area.left + area.right) / 2;
        // The vertical track leaves the inset plus half a thumb at each end, so a thumb at either
        // extreme stays between the label and the value text.
        layout.track = {centre - kTrackWidth / 2, layout.label.bottom + kTrackInset + kHalfThumb,
                        centre + kTrackWidth / 2, layout.value.top - kTrackInset - kHalfThumb};
        layout.trackBand = {centre - kThumbDepth / 2 - 2, layout.label.bottom, centre + 10,
                            layout.value.top};
        layout.tickFrom = centre + 10;
        layout.tickTo = layout.tickFrom + options_.tickLength;
    }
    // layout_ must be assigned before ValueToPixel and TickStep run, since both read layout_.track
    // through Degenerate; the fresh layout also starts with an empty tick list.
    layout_ = layout;
    const int edge = ValueToPixel(Value());
    if (layout_.horizontal) {
        layout_.thumb = {edge, layout_.track.top - kTrackInset, edge + kThumbLength,
                         layout_.track.top - kTrackInset + kThumbDepth};
    } else {
        const int centre = (layout_.track.left + layout_.track.right) / 2;
        layout_.thumb = {centre - 8, edge, centre + 8, edge + kThumbLength};
    }
    const std::int32_t step = TickStep();
    if (options_.ticks && step > 0) {
        // The counter is 64-bit so adding the step past a maximum near the int32 limit cannot
        // overflow and the loop still ends.
        for (std::int64_t v = Minimum(); v <= Maximum(); v += step) {
            // Tick positions mark the thumb's centre for each value, not its leading edge.
            layout_.ticks.push_back(ValueToPixel(static_cast<std::int32_t>(v)) + kHalfThumb);
        }
    }
}

int TrackerCtrl::ValueToPixel(std::int32_t value) const {
    const ControlRect& track = layout_.track;
    if (Degenerate()) {
        // The minimum end: left when horizontal, bottom when vertical.
        return (layout_.horizontal ? track.left : track.bottom) - kHalfThumb;
    }
    const std::int64_t range = static_cast<std::int64_t>(Maximum()) - Minimum();
    const std::int32_t clamped = Clamp(value);
    // Proportional position truncated toward the track start, minus half a thumb so the thumb is
    // centred on it. Example: track left 5, width 100, range 0..200, value 50 gives 5 + 100 * 50 /
    // 200 = 30, edge 26.
    if (layout_.horizontal) {
        return static_cast<int>(track.left + track.Width() * (clamped - Minimum()) / range) -
               kHalfThumb;
    }
    // Vertical sliders put the maximum at the top, so the distance is measured from the maximum
    // downward.
    return static_cast<int>(track.top + track.Height() * (Maximum() - clamped) / range) -
           kHalfThumb;
}

std::int32_t TrackerCtrl::ValueAt(int edge) const {
    if (Degenerate()) {
        return Minimum();
    }
    const ControlRect& track = layout_.track;
    const std::int64_t range = static_cast<std::int64_t>(Maximum()) - Minimum();
    // Offset of the thumb's centre from the minimum end of the track, the inverse of ValueToPixel.
    // Continuing the example, edge 26 gives 26 - 5 + 4 = 25, and 25 * 200 / 100 rounds to 50.
    const std::int64_t offset =
        layout_.horizontal ? edge - track.left + kHalfThumb : track.bottom - edge - kHalfThumb;
    const int length = layout_.horizontal ? track.Width() : track.Height();
    const std::int64_t value = Minimum() + RoundedDivide(offset * range, length);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, Minimum(), std::max(Minimum(), Maximum())));
}

std::int32_t TrackerCtrl::PixelToValue(int pixel) const {
    return ValueAt(pixel);
}

std::int32_t TrackerCtrl::TickStep() const {
    if (Degenerate()) {
        return 0;
    }
    const std::int64_t range = static_cast<std::int64_t>(Maximum()) - Minimum();
    const std::int64_t length = layout_.horizontal ? layout_.track.Width() : layout_.track.Height();
    // The smallest step whose ticks lie at least kTickSpacing apart.
    std::int64_t step = std::max<std::int64_t>(1, kTickSpacing * range / length);
    // The estimate can be off after integer division, so step down while a smaller step still
    // spaces ticks at least kTickSpacing pixels apart, then up while it does not. Example: range
    // 200, length 100 starts at 8; 100 * 7 / 200 = 3 is too close, 100 * 8 / 200 = 4 is enough, so
    // the step is 8.
    while (step > 1 && length * (step - 1) / range >= kTickSpacing) {
        --step;
    }
    while (length * step / range < kTickSpacing) {
        ++step;
    }
    return static_cast<std::int32_t>(step);
}

std::int32_t TrackerCtrl::Clamp(std::int32_t value) const {
    // The upper bound is raised to the minimum so an inverted range still meets std::clamp's
    // requirement and yields the minimum.
    return std::clamp(value, Minimum(), std::max(Minimum(), Maximum()));
}

void TrackerCtrl::Show(std::int32_t value) {
    // Only a differing value goes to the listener; the redraw runs either way so the thumb catches
    // up with the record.
    if (Own() != nullptr && value != Own()->value) {
        Commit(value);
    }
    Redraw();
}

bool TrackerCtrl::KeyPress(ControlKeyCode key, KeyModifiers modifiers) {
    if (Own() == nullptr || !CanEdit() || modifiers.Any()) {
        return false;
    }
    const std::int32_t value = Value();
    // A page is a tenth of the range, truncated, so ranges under 10 have a page of 0 and Page Up
    // or Page Down leaves the value alone.
    const std::int32_t page = (Maximum() - Minimum()) / 10;
    switch (key) {
        case ControlKeyCode::kEscape:
            // Escape is taken only while the mouse is captured, and is left to the view otherwise.
            if (!captured_) {
                return false;
            }
            Cancel();
            return true;
        case ControlKeyCode::kPageUp:
            Show(Clamp(value + page));
            return true;
        case ControlKeyCode::kPageDown:
            Show(Clamp(value - page));
            return true;
        case ControlKeyCode::kLeft:
        case ControlKeyCode::kDown:
            Show(Clamp(value - 1));
            return true;
        case ControlKeyCode::kUp:
        case ControlKeyCode::kRight:
            Show(Clamp(value + 1));
            return true;
        default:
            return false;
    }
}

bool TrackerCtrl::Wheel(int notches, KeyModifiers modifiers) {
    if (Own() == nullptr || !CanEdit() || notches == 0 || modifiers.ctrl || modifiers.alt) {
        return false;
    }
    // With Shift a notch moves a page, at least 1. Example: range 0..127 gives a step of 12, so
    // two notches move the value by 24.
    const std::int64_t step = modifiers.shift ? std::max(1, (Maximum() - Minimum()) / 10) : 1;
    const std::int64_t target = Value() + step * notches;
    Show(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, Minimum(), Maximum())));
    return true;
}

void TrackerCtrl::SetCapture(bool captured) {
    // The hook hears only real transitions.
    if (captured_ == captured) {
        return;
    }
    captured_ = captured;
    if (captureHook_) {
        captureHook_(captured);
    }
}

void TrackerCtrl::StartGroup() {
    if (!options_.undoGrouping) {
        return;
    }
    Parameter* marker = Listener().GetParameter(START_UNDO);
    if (marker == nullptr) {
        return;
    }
    marker->previousText = marker->text;
    marker->text = std::string(Own()->name);
    // The START_UNDO marker carries the parameter's name; the group counts as open only if the
    // listener accepts the marker, and only then does EndGroup send END_UNDO.
    groupOpen_ = Listener().ParameterEdit(*marker);
}

void TrackerCtrl::EndGroup() {
    if (!groupOpen_) {
        return;
    }
    groupOpen_ = false;
    if (Parameter* marker = Listener().GetParameter(END_UNDO)) {
        marker->previousText = marker->text;
        marker->text = std::string(Own()->name);
        Listener().ParameterEdit(*marker);
    }
}

void TrackerCtrl::MousePress(int x, int y) {
    if (Own() == nullptr || !CanEdit()) {
        return;
    }
    if (layout_.thumb.Contains(x, y)) {
        StartGroup();
        dragging_ = true;
        // The distance from the thumb's leading edge to the pointer is kept so the thumb does not
        // jump under the pointer as it moves.
        grabOffset_ = Along(x, y) - (layout_.horizontal ? layout_.thumb.left : layout_.thumb.top);
        SetCapture(true);
        Redraw();
    } else if (layout_.trackBand.Contains(x, y)) {
        SetCapture(true);
    }
}

void TrackerCtrl::MouseMove(int x, int y) {
    if (!dragging_) {
        return;
    }
    // Each move commits at once; with undo grouping all these commits fall inside the open group.
    const std::int32_t value = ValueAt(Along(x, y) - grabOffset_);
    Show(value);
    // The owner hears the position after it has been committed.
    if (options_.liveTracking && Own() != nullptr) {
        Listener().OnTrackingValue(*Own(), value);
    }
}

void TrackerCtrl::MouseRelease(int x, int y) {
    if (!captured_) {
        return;
    }
    if (dragging_) {
        dragging_ = false;
        // The last position is part of the drag's undo step, so it goes before the group closes.
        Show(ValueAt(Along(x, y) - grabOffset_));
        EndGroup();
        SetCapture(false);
        return;
    }
    SetCapture(false);
    // A band press released outside the band changes nothing.
    if (layout_.trackBand.Contains(x, y)) {
        // A click on the track takes the value under the pointer.
        Show(ValueAt(Along(x, y) - kHalfThumb));
    }
}

void TrackerCtrl::Cancel() {
    dragging_ = false;
    // Values committed during the drag stay; closing the group makes them one undo step.
    EndGroup();
    SetCapture(false);
    Redraw();
}

void TrackerCtrl::CaptureLost() {
    if (captured_ || dragging_) {
        captured_ = false;  // the window system has it already
        // Cancel then finds captured_ already false, so the capture hook is not asked to release a
        // mouse that is already gone.
        Cancel();
    }
}

void TrackerCtrl::Stop() {
    CaptureLost();
}

void TrackerCtrl::Redraw() {
    Relayout();
    // Relayout first so the thumb and ticks follow the record's current value and range.
    ControlBase::Redraw();
}

void TrackerCtrl::Refresh() {
    Parameter* own = Own();
    if (own == nullptr) {
        return;
    }
    Relayout();
    // A value outside the range the module reports is shown at the nearest end (the layout
    // clamps the thumb) and kept: a refresh never sends an edit, only the user's move does.
    const Parameter changed = *own;
    // The record is passed as a copy, so the handler receives an object distinct from the record
    // it may update.
    OnParameterChanged(changed);
    Redraw();
}

void TrackerCtrl::OnParameterChanged(const Parameter& changed) {
    // A change to this control's own record redraws and is not passed on to ControlBase; other
    // parameters redraw only when they are dependencies or when every parameter changed.
    if (TakeOwnValue(changed)) {
        Redraw();
        return;
    }
    if (Dependencies() != nullptr &&
        (changed.number == kEveryParameterChanged || Dependencies()->count(changed.number))) {
        Redraw();
    }
    ControlBase::OnParameterChanged(changed);
}

}  // namespace tonarch
