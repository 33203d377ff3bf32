#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controls/ControlBase.h"
#include "controls/ControlInput.h"

namespace tonarch {

// The slider: a label, the value's text, a track with ticks and a thumb. Horizontal when wider
// than high. Every value it shows that differs from its record is committed: a key, a wheel
// notch, each step of a drag. With undo grouping a drag is one undo step; with live tracking
// the owner hears every position of a drag.
class TrackerCtrl : public ControlBase {
public:
    struct Options {
        bool ticks = true;
        int tickLength = 4;
        bool undoGrouping = false;
        bool liveTracking = false;
    };

    // Where everything is, in the control's client coordinates.
    struct Layout {
        bool horizontal = true;
        ControlRect label;
        ControlRect value;
        ControlRect track;
        // Where a press counts as on the track: the band the thumb moves in.
        ControlRect trackBand;
        ControlRect thumb;
        // The centre of each tick along the track, and where the ticks run across it.
        std::vector<int> ticks;
        int tickFrom = 0;
        int tickTo = 0;
    };

    static constexpr int kThumbLength = 8;  // along the track
    static constexpr int kThumbDepth = 12;  // across it (16 when vertical)

    explicit TrackerCtrl(ControlListener& listener) : ControlBase(listener) {}

    void Setup(int tooltipId, Options options);
    const Options& GetOptions() const { return options_; }

    // Lays the control out on a client area of width × height; measure must outlive the
    // control (the view's font).
    void SetGeometry(int width, int height, const TextMeasure& measure);
    const Layout& GetLayout() const { return layout_; }
    // The height a horizontal slider needs for its font.
    static int PreferredHeight(const TextMeasure& measure);

    std::int32_t Minimum() const;
    std::int32_t Maximum() const;
    std::int32_t Value() const;
    // The thumb's leading edge (left, or top when vertical) for a value, and the value of an
    // edge, clamped to the range.
    int ValueToPixel(std::int32_t value) const;
    std::int32_t PixelToValue(int pixel) const;
    // Distance between ticks in values; 0 when no ticks are drawn.
    std::int32_t TickStep() const;

    // Input from the view. Each returns true when it acted.
    bool KeyPress(ControlKeyCode key, KeyModifiers modifiers);
    // notches > 0 turns up; Shift moves a page a notch.
    bool Wheel(int notches, KeyModifiers modifiers);
    void MousePress(int x, int y);
    void MouseMove(int x, int y);
    void MouseRelease(int x, int y);
    // The window system took the mouse away: the drag ends as with Escape.
    void CaptureLost();

    bool HasCapture() const { return captured_; }
    bool IsDragging() const { return dragging_; }
    // The view grabs or releases the mouse.
    void SetCaptureHook(std::function<void(bool)> hook) { captureHook_ = std::move(hook); }

    // The thumb follows the value at every redraw: an owner that sets its record's value or range
    // and redraws (a step or page of its own shown) sees the thumb where the text says.
    void Redraw() override;
    void Refresh() override;
    void OnParameterChanged(const Parameter& changed) override;
    void Stop() override;

private:
    void Relayout();
    // The value under an edge position along the track, before clamping.
    std::int32_t ValueAt(int edge) const;
    int Along(int x, int y) const { return layout_.horizontal ? x : y; }
    bool Degenerate() const;
    std::int32_t Clamp(std::int32_t value) const;
    // Shows value: committed when it differs from the record, else only redrawn.
    void Show(std::int32_t value);
    void SetCapture(bool captured);
    void StartGroup();
    void EndGroup();
    // Ends a drag or a track press without committing anything more.
    void Cancel();

    Options options_;
    Layout layout_;
    int width_ = 0;
    int height_ = 0;
    const TextMeasure* measure_ = nullptr;
    bool captured_ = false;
    bool dragging_ = false;
    bool groupOpen_ = false;
    int grabOffset_ = 0;
    std::function<void(bool)> captureHook_;
};

// The variants whose editors decide when they may be used (SetEnablingRule): a controller's
// slider, an effect's slider, a master effect's slider.
class ControllerTrackerCtrl : public TrackerCtrl {
public:
    using TrackerCtrl::TrackerCtrl;
};
class FXTrackerCtrl : public TrackerCtrl {
public:
    using TrackerCtrl::TrackerCtrl;
};
class MasterFXTrackerCtrl : public TrackerCtrl {
public:
    using TrackerCtrl::TrackerCtrl;
};

}  // namespace tonarch
