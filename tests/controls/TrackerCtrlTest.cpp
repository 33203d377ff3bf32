// The slider without pixels: layout, the integer formulas, ticks, keys, the wheel, drags.
#include <gtest/gtest.h>

#include "controls/FakeListener.h"
#include "controls/kinds/TrackerCtrl.h"

namespace tonarch {
namespace {

// Each test shares one slider bound to `record`. A test may change `options` before calling Place,
// because Place is where they reach Setup. `captures` logs every capture-hook call in order: true
// when the slider takes the mouse, false when it lets go.
class TrackerCtrlTest : public ::testing::Test {
protected:
    // A slider over record on a client area of width × height.
    void Place(int width, int height) {
        // The binding comes before SetGeometry because the value field is sized from the text of
        // the bound record's range.
        slider.BindOne(nullptr, 0, record);
        slider.Setup(20100, options);
        slider.SetGeometry(width, height, measure);
        slider.SetCaptureHook([this](bool captured) { captures.push_back(captured); });
    }
    // The middle of the thumb.
    std::pair<int, int> ThumbCentre() const {
        const ControlRect& thumb = slider.GetLayout().thumb;
        return {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    }

    FakeListener owner;
    // Many expectations start from 64 in 0..127: a wheel notch reads 65, and a track click still
    // reads 64 before release.
    Parameter record = Record("LAYER_FILT_FREQ", LAYER_FILT_FREQ, 64, 0, 127);
    TrackerCtrl::Options options;
    // Members are initialised in declaration order, so `owner` already exists when the slider's
    // constructor takes its reference.
    TrackerCtrl slider{owner};
    FixedMeasure measure;
    std::vector<bool> captures;
};

TEST_F(TrackerCtrlTest, LayoutFollowsTheOrientation) {
    Place(200, 40);
    const auto& horizontal = slider.GetLayout();
    EXPECT_TRUE(horizontal.horizontal);
    // Value field: the widest of "0" and "127" plus an "X", on the label's line at the right.
    EXPECT_EQ(horizontal.value, (ControlRect{199 - 28, 1, 199, 14}));
    // The label ends where the value field begins, so the two share x = 171 on the same line.
    EXPECT_EQ(horizontal.label, (ControlRect{1, 1, 199 - 28, 14}));
    // The track is inset 5 pixels from each side of the 200-wide area, and is 4 pixels thick.
    EXPECT_EQ(horizontal.track, (ControlRect{5, 18, 195, 22}));
    EXPECT_EQ(horizontal.thumb.Width(), 8);
    EXPECT_EQ(horizontal.thumb.Height(), 12);

    // This slider is built without Setup, so it has the default options; being taller than wide,
    // it lays out vertically with the value field at the bottom.
    TrackerCtrl vertical(owner);
    vertical.BindOne(nullptr, 0, record);
    vertical.SetGeometry(40, 200, measure);
    const auto& layout = vertical.GetLayout();
    EXPECT_FALSE(layout.horizontal);
    EXPECT_EQ(layout.label, (ControlRect{1, 1, 39, 14}));
    EXPECT_EQ(layout.value, (ControlRect{1, 186, 39, 199}));
    EXPECT_EQ(layout.track.Width(), 4);
    EXPECT_EQ(layout.thumb.Width(), 16);
    EXPECT_EQ(layout.thumb.Height(), 8);
}

TEST_F(TrackerCtrlTest, ValuesAndPixelsBothWays) {
    struct Case {
        int width;
        int height;
        std::int32_t value;
        int edge;
    };
    // Horizontal: track from 5 to 132 (127 px); vertical: 127 px from 22 down to 149.
    for (const Case& c : {Case{137, 40, 0, 1}, Case{137, 40, 127, 128}, Case{137, 40, 64, 65},
                          Case{40, 171, 127, 18}, Case{40, 171, 0, 145}, Case{40, 171, 64, 81}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.value);
        TrackerCtrl control(owner);
        control.BindOne(nullptr, 0, record);
        control.SetGeometry(c.width, c.height, measure);
        // The geometry must give exactly 127 pixels for 127 units, so that one pixel is one unit
        // in both directions.
        ASSERT_EQ(c.width > c.height ? control.GetLayout().track.Width()
                                     : control.GetLayout().track.Height(),
                  127);
        // ValueToPixel gives the thumb's leading edge, 4 pixels before the value's track position.
        // Horizontally, 64 sits at 5 + 64 = 69, so its edge is 65. Vertically the scale rises: 64
        // sits at 149 − 64 = 85 (edge 81), and 127 sits at 22 − 4 = 18.
        EXPECT_EQ(control.ValueToPixel(c.value), c.edge);
        EXPECT_EQ(control.PixelToValue(c.edge), c.value);
    }
}

TEST_F(TrackerCtrlTest, TicksAreAtLeastFourPixelsApart) {
    struct Case {
        int trackLength;
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t step;
        std::size_t ticks;
    };
    // In each case the step is the smallest whole number of units spanning at least 4 pixels, and
    // ticks run up from the minimum. For example, 190 pixels over 127 units is about 1.5 pixels a
    // unit, so the step is 3, and ticks at 0, 3, …, 126 make 43.
    for (const Case& c :
         {Case{127, 0, 127, 4, 32}, Case{508, 0, 127, 1, 128}, Case{190, 0, 127, 3, 43},
          Case{100, -64, 63, 6, 22}, Case{100, 0, 1, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.trackLength << " " << c.maximum);
        Parameter r = Record("LAYER_PAN", LAYER_PAN, 0, c.minimum, c.maximum);
        TrackerCtrl control(owner);
        control.BindOne(nullptr, 0, r);
        // Ten is added because the track is inset 5 pixels on each side.
        control.SetGeometry(c.trackLength + 10, 40, measure);
        EXPECT_EQ(control.TickStep(), c.step);
        EXPECT_EQ(control.GetLayout().ticks.size(), c.ticks);
    }
    // This takes effect only because Place passes the options on to Setup.
    options.ticks = false;
    Place(137, 40);
    EXPECT_TRUE(slider.GetLayout().ticks.empty());
}

TEST_F(TrackerCtrlTest, DegenerateGeometriesDrawNoTicksAndReadTheMinimum) {
    struct Case {
        int width;
        int height;
        std::int32_t minimum;
        std::int32_t maximum;
    };
    // Each case leaves no usable track length or no positive range (an empty range 5..5, or an
    // inverted one 9..2). In either case any pixel reads as the minimum, and both ends map to one
    // pixel.
    for (const Case& c : {Case{10, 5, 0, 127}, Case{0, 0, 0, 127}, Case{-3, -9, 0, 127},
                          Case{137, 40, 5, 5}, Case{137, 40, 9, 2}, Case{5, 40, 0, 127}}) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " " << c.minimum << ".." << c.maximum);
        Parameter r = Record("LAYER_PAN", LAYER_PAN, c.minimum, c.minimum, c.maximum);
        TrackerCtrl control(owner);
        control.BindOne(nullptr, 0, r);
        control.SetGeometry(c.width, c.height, measure);
        EXPECT_EQ(control.TickStep(), 0);
        EXPECT_TRUE(control.GetLayout().ticks.empty());
        EXPECT_EQ(control.PixelToValue(40), c.minimum);
        EXPECT_EQ(control.ValueToPixel(c.maximum), control.ValueToPixel(c.minimum));
    }
}

TEST_F(TrackerCtrlTest, KeysStepWithinTheRangeAndIgnoreModifiers) {
    Place(137, 40);
    struct Case {
        std::int32_t from;
        ControlKeyCode key;
        KeyModifiers modifiers;
        std::int32_t to;
    };
    // A page is 12 units, and arrows move one unit. Results clamp at 0 and 127, and any modifier
    // leaves the value alone.
    for (const Case& c :
         {Case{120, ControlKeyCode::kPageUp, {}, 127}, Case{64, ControlKeyCode::kPageUp, {}, 76},
          Case{5, ControlKeyCode::kPageDown, {}, 0}, Case{64, ControlKeyCode::kLeft, {}, 63},
          Case{64, ControlKeyCode::kDown, {}, 63}, Case{64, ControlKeyCode::kUp, {}, 65},
          Case{127, ControlKeyCode::kRight, {}, 127}, Case{0, ControlKeyCode::kLeft, {}, 0},
          Case{64, ControlKeyCode::kUp, {.ctrl = true}, 64},
          Case{64, ControlKeyCode::kUp, {.shift = true}, 64},
          Case{64, ControlKeyCode::kPageUp, {.alt = true}, 64}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        record.value = c.from;
        owner.edits.clear();
        slider.KeyPress(c.key, c.modifiers);
        EXPECT_EQ(record.value, c.to);
        // An edit goes out only when the value actually changes, so a press already at an end
        // sends nothing.
        EXPECT_EQ(owner.edits.size(), c.from == c.to ? 0u : 1u);
    }
    owner.enabled = false;
    record.value = 64;
    // While the owner reports itself disabled, the key is refused and the record is untouched.
    EXPECT_FALSE(slider.KeyPress(ControlKeyCode::kUp, {}));
    EXPECT_EQ(record.value, 64);
}

TEST_F(TrackerCtrlTest, AWheelNotchIsAStepAndWithShiftAPage) {
    Place(137, 40);
    // Notches scale the step: with shift, −2 notches are two pages, 65 − 24 = 41. Then 100 notches
    // clamp at 127, giving three edits in all.
    EXPECT_TRUE(slider.Wheel(1, {}));
    EXPECT_EQ(record.value, 65);
    EXPECT_TRUE(slider.Wheel(-2, {.shift = true}));
    EXPECT_EQ(record.value, 41);
    EXPECT_TRUE(slider.Wheel(100, {}));
    EXPECT_EQ(record.value, 127);
    EXPECT_EQ(owner.edits.size(), 3u);
    owner.enabled = false;
    EXPECT_FALSE(slider.Wheel(-1, {}));
    EXPECT_EQ(record.value, 127);
}

TEST_F(TrackerCtrlTest, AGroupedDragIsOneLabelledStep) {
    options.undoGrouping = true;
    options.liveTracking = true;
    Place(137, 40);
    const auto [x, y] = ThumbCentre();
    slider.MousePress(x, y);
    EXPECT_TRUE(slider.IsDragging());
    // With 127 pixels for 127 units, each 1-pixel move is one unit, so twenty moves carry 64 to
    // 84.
    for (int dx = 1; dx <= 20; ++dx) {
        slider.MouseMove(x + dx, y + 30);  // wandering off the control does not matter
    }
    slider.MouseRelease(x + 20, y);
    EXPECT_EQ(record.value, 84);
    ASSERT_GE(owner.edits.size(), 3u);
    // The undo group is labelled with the record's name, and each tracked move inside it is an
    // edit of that parameter: START, 20 values, END, so 22 edits.
    EXPECT_EQ(owner.edits.front(), (FakeListener::Edit{START_UNDO, 0, "LAYER_FILT_FREQ"}));
    EXPECT_EQ(owner.edits.back(), (FakeListener::Edit{END_UNDO, 0, "LAYER_FILT_FREQ"}));
    for (std::size_t i = 1; i + 1 < owner.edits.size(); ++i) {
        EXPECT_EQ(owner.edits[i].number, LAYER_FILT_FREQ);
    }
    EXPECT_EQ(owner.edits.size(), 22u);
    EXPECT_EQ(owner.tracked.size(), 20u);
    EXPECT_EQ(captures, (std::vector<bool>{true, false}));
}

TEST_F(TrackerCtrlTest, EscapeEndsADragAndStillClosesTheGroup) {
    options.undoGrouping = true;
    Place(137, 40);
    const auto [x, y] = ThumbCentre();
    slider.MousePress(x, y);
    slider.MouseMove(x + 10, y);
    // Escape while dragging ends the capture and still closes the group, leaving exactly one value
    // edit inside it.
    EXPECT_TRUE(slider.KeyPress(ControlKeyCode::kEscape, {}));
    EXPECT_FALSE(slider.HasCapture());
    EXPECT_EQ(owner.EditedNumbers(),
              (std::vector<std::int32_t>{START_UNDO, LAYER_FILT_FREQ, END_UNDO}));
    // After the cancel, the thumb is drawn where the record's value now stands.
    EXPECT_EQ(slider.ValueToPixel(record.value), slider.GetLayout().thumb.left);
    // Nothing more after the mouse comes up.
    slider.MouseRelease(x + 40, y);
    slider.MouseMove(x + 50, y);
    EXPECT_EQ(owner.edits.size(), 3u);
    EXPECT_EQ(captures, (std::vector<bool>{true, false}));
}

TEST_F(TrackerCtrlTest, ATrackClickTakesTheValueUnderThePointer) {
    Place(137, 40);
    // An earlier grab far off the thumb's centre must not shift the click.
    const auto [x, y] = ThumbCentre();
    // This press lands 3 pixels off the thumb's centre; if that grab offset were kept, the later
    // track click would land 3 units away from 100.
    slider.MousePress(x + 3, y);
    slider.MouseRelease(x + 3, y);
    owner.edits.clear();
    // One pixel below the track's top keeps the press inside the track rather than on the thumb.
    const int trackY = slider.GetLayout().track.top + 1;
    // The track starts at x = 5, so pixel 105 is unit 100.
    slider.MousePress(5 + 100, trackY);
    EXPECT_TRUE(slider.HasCapture());
    EXPECT_EQ(record.value, 64);  // nothing until the button comes up
    slider.MouseRelease(5 + 100, trackY);
    EXPECT_EQ(record.value, 100);
    // Released away from the track: nothing.
    slider.MousePress(5 + 10, trackY);
    slider.MouseRelease(5 + 10, trackY + 100);
    EXPECT_EQ(record.value, 100);
}

TEST_F(TrackerCtrlTest, ADisabledSliderIgnoresTheMouse) {
    Place(137, 40);
    // SetEnabled(false) stops the mouse before any edit or capture-hook call.
    slider.SetEnabled(false);
    const auto [x, y] = ThumbCentre();
    slider.MousePress(x, y);
    slider.MouseMove(x + 10, y);
    slider.MouseRelease(x + 10, y);
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_TRUE(captures.empty());
}

TEST_F(TrackerCtrlTest, AnEditorsEnablingRuleStopsTheVariants) {
    FXTrackerCtrl effect(owner);
    effect.BindOne(nullptr, 0, record);
    effect.SetGeometry(137, 40, measure);
    bool used = false;
    // The variant asks this rule before acting, and refuses keys and the wheel while it returns
    // false.
    effect.SetEnablingRule([&used] { return used; });
    EXPECT_FALSE(effect.KeyPress(ControlKeyCode::kUp, {}));
    EXPECT_FALSE(effect.Wheel(1, {}));
    used = true;
    EXPECT_TRUE(effect.KeyPress(ControlKeyCode::kUp, {}));
    EXPECT_EQ(record.value, 65);
}

TEST_F(TrackerCtrlTest, RefreshShowsAValueOutsideTheRangeAtItsEndWithoutAnEdit) {
    Place(137, 40);
    record.value = 300;
    slider.Refresh();
    // The module's value stays what it answered; the thumb stands at the nearest end.
    EXPECT_EQ(record.value, 300);
    EXPECT_EQ(slider.GetLayout().thumb.left, slider.ValueToPixel(127));
    EXPECT_TRUE(owner.edits.empty());
    // OnParameterChanged writes the new value into the bound record and keeps the old one in
    // previousValue, without sending an edit.
    Parameter changed = record;
    changed.value = 0;
    slider.OnParameterChanged(changed);
    EXPECT_EQ(record.value, 0);
    EXPECT_EQ(record.previousValue, 300);
    EXPECT_EQ(slider.GetLayout().thumb.left, slider.ValueToPixel(0));
    EXPECT_TRUE(owner.edits.empty());
    // The user's key moves it from where it is shown, and that is an edit.
    record.value = -50;
    // Refresh alone shows the out-of-range value at its nearest end without an edit; only the key
    // press sends one.
    slider.Refresh();
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_TRUE(slider.KeyPress(ControlKeyCode::kUp, {}));
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0].value, 0);
}

}  // namespace
}  // namespace tonarch
