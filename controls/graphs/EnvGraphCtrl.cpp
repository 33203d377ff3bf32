/*
 * Draws one six-stage envelope from twelve bound records and edits them with the mouse and the
 * keys; rates sit at indexes 0 to 5 and levels at 6 to 11. Relayout turns the client size and font
 * into a layout. Mapping combines that layout with zoom_ and the first level record's range, and
 * both GetPicture and the mouse hit test place corners through Corner. A press on a corner copies
 * the shown values into dragValues_; moves change only that copy, and the release sends the
 * dragged stage's rate and level between START_UNDO and END_UNDO markers. Keys change one record
 * at once through ChangeRecord, and OnParameterChanged copies outside edits into the bound
 * records.
 */
#include "controls/graphs/EnvGraphCtrl.h"

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// Rate i pairs with the level at kFirstLevel + i: with six stages, stage 2's level is record 8.
constexpr std::size_t kFirstLevel = EnvGraphCtrl::kStages;
// A key's big step.
constexpr int kPage = 10;

// Clamps in 64 bits before narrowing to 32. The max keeps std::clamp's low bound at or below its
// high bound, so an inverted range yields the minimum. Example: for a range of 0 to 127, 140 gives
// 127 and -3 gives 0.
std::int32_t ClampTo(std::int64_t value, const Parameter& range) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, range.minimum, std::max(range.minimum, range.maximum)));
}

// The corner's box for both drawing and hit testing, truncated to whole pixels: with a reach of 4,
// a corner at (50, 30) gives (46, 26, 54, 34).
ControlRect Square(const EnvPoint& centre) {
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);
    return {x - EnvGraphCtrl::kCornerReach, y - EnvGraphCtrl::kCornerReach,
            x + EnvGraphCtrl::kCornerReach, y + EnvGraphCtrl::kCornerReach};
}

}  // namespace

void EnvGraphCtrl::SetGeometry(int width, int height, const TextMeasure& measure) {
    width_ = width;
    height_ = height;
    measure_ = &measure;
    Relayout();
}

void EnvGraphCtrl::Relayout() {
    // With no measure the letter size is 0, and the title boxes shrink to their fixed pixel
    // widths.
    const int letterWidth = measure_ != nullptr ? measure_->TextWidth("X") : 0;
    const int letterHeight = measure_ != nullptr ? measure_->LineHeight() : 0;
    layout_ = LayOutEnvGraph(width_, height_, letterWidth, letterHeight);
    Redraw();
}

// Unbound indexes read as 0, so the picture, text and drag code can run before all twelve records
// are bound.
std::int32_t EnvGraphCtrl::RecordValue(std::size_t index) const {
    return index < BoundCount() ? GetBound(index)->value : 0;
}

std::array<std::int32_t, EnvGraphCtrl::kRecords> EnvGraphCtrl::ShownValues() const {
    // The records stay untouched until the release; only this copy moves during a drag.
    if (dragging_) {
        return dragValues_;
    }
    std::array<std::int32_t, kRecords> values{};
    for (std::size_t i = 0; i < kRecords; ++i) {
        values[i] = RecordValue(i);
    }
    return values;
}

// With fewer than seven bound records the level range is 0 to 0, which the mapping widens to a
// span of 1.
EnvGraphMapping EnvGraphCtrl::Mapping() const {
    // The first level record sets the scale of every level.
    const Parameter* levels = BoundCount() > kFirstLevel ? GetBound(kFirstLevel) : nullptr;
    return EnvGraphMapping(layout_.graph, zoom_, levels != nullptr ? levels->minimum : 0,
                           levels != nullptr ? levels->maximum : 0);
}

// A corner's time is the running sum of the rates up to its stage: rates 10 and 20 put corner 1 at
// time 30, at level values[7].
EnvPoint EnvGraphCtrl::Corner(const EnvGraphMapping& mapping,
                              const std::array<std::int32_t, kRecords>& values, int stage) const {
    std::int64_t time = 0;
    for (int i = 0; i <= stage; ++i) {
        time += values[static_cast<std::size_t>(i)];
    }
    return mapping.ToPixel(time, values[kFirstLevel + static_cast<std::size_t>(stage)]);
}

EnvGraphCtrl::Picture EnvGraphCtrl::GetPicture(bool focused) const {
    Picture picture;
    const EnvGraphMapping mapping = Mapping();
    if (!Complete() || !mapping.Valid()) {
        return picture;
    }
    picture.shown = true;
    picture.graph = layout_.graph;
    picture.levelAxisFrom = mapping.ToPixel(0, mapping.LevelMinimum());
    picture.levelAxisTo = mapping.ToPixel(0, mapping.LevelMaximum());
    picture.timeAxisFrom = mapping.ToPixel(0, 0);
    picture.timeAxisTo = mapping.ToPixel(EnvGraphMapping::kFullTime, 0);
    const std::array<std::int32_t, kRecords> values = ShownValues();
    // The line starts at time 0 and level 0, not at the scale's minimum level.
    picture.line.push_back(mapping.ToPixel(0, 0));
    for (int stage = 0; stage < kStages; ++stage) {
        const EnvPoint corner = Corner(mapping, values, stage);
        picture.line.push_back(corner);
        picture.corners.push_back(Square(corner));
    }
    picture.highlighted = focused ? focusedStage_ : -1;
    return picture;
}

std::string EnvGraphCtrl::StageName(int stage) {
    return StringText(kFirstStageNameText + stage);
}

std::string EnvGraphCtrl::StageText() const {
    if (!Complete()) {
        return {};
    }
    // The dragged stage wins, so the text follows the corner under the mouse rather than the
    // keyboard focus.
    const int stage = dragging_ ? dragStage_ : focusedStage_;
    const std::array<std::int32_t, kRecords> values = ShownValues();
    const auto index = static_cast<std::size_t>(stage);
    return Format("%s (%d,%d)", StageName(stage), values[index], values[kFirstLevel + index]);
}

void EnvGraphCtrl::MousePress(int x, int y) {
    if (dragging_ || !CanEdit() || !Complete()) {
        return;
    }
    const EnvGraphMapping mapping = Mapping();
    const ControlRect& graph = layout_.graph;
    // The graph grown by the square's reach, so a corner on the graph's edge can still be taken by
    // its outer half.
    const ControlRect near{graph.left - kCornerReach, graph.top - kCornerReach,
                           graph.right + kCornerReach, graph.bottom + kCornerReach};
    if (!mapping.Valid() || !near.Contains(x, y)) {
        return;
    }
    const std::array<std::int32_t, kRecords> values = ShownValues();
    // The later corner wins where squares overlap: it is drawn on top.
    for (int stage = kStages - 1; stage >= 0; --stage) {
        const EnvPoint corner = Corner(mapping, values, stage);
        if (!Square(corner).Contains(x, y)) {
            continue;
        }
        dragging_ = true;
        dragStage_ = stage;
        // The keys go on with the stage the user took hold of.
        focusedStage_ = stage;
        // The pointer's offset from the corner; TrackDrag subtracts it, so the corner does not
        // jump onto the pointer at the first move.
        grabOffset_ = {x - corner.x, y - corner.y};
        grabPoint_ = {x, y};
        dragValues_ = values;
        Redraw();
        return;
    }
}

void EnvGraphCtrl::TrackDrag(int x, int y) {
    const auto rate = static_cast<std::size_t>(dragStage_);
    const std::size_t level = kFirstLevel + rate;
    if (EnvPoint{x, y} == grabPoint_) {
        // Where it was taken: the corner's own values, whatever the rounding of the scale.
        dragValues_[rate] = RecordValue(rate);
        dragValues_[level] = RecordValue(level);
        return;
    }
    const EnvGraphMapping mapping = Mapping();
    if (!mapping.Valid()) {
        return;
    }
    const EnvPoint at = mapping.FromPixel(x - grabOffset_.x, y - grabOffset_.y);
    // The dragged rate is the absolute time less the earlier rates read from the records. With
    // earlier rates of 10 and 20 and the pointer at time 50, the rate is 20, clamped to record 0's
    // range.
    std::int64_t before = 0;
    for (std::size_t i = 0; i < rate; ++i) {
        before += RecordValue(i);
    }
    // Every stage takes the first rate's range and the scale's level range.
    dragValues_[rate] = ClampTo(at.x - before, *GetBound(0));
    dragValues_[level] = ClampTo(at.y, *GetBound(kFirstLevel));
}

void EnvGraphCtrl::MouseMove(int x, int y) {
    if (!dragging_) {
        return;
    }
    TrackDrag(x, y);
    Redraw();
}

void EnvGraphCtrl::MouseRelease(int x, int y) {
    if (dragging_) {
        // A drag ends wherever the button comes up, over "+" and "-" too: those boxes zoom only
        // on a release that ends no drag.
        if (CanEdit()) {
            // The release point is tracked first, so the values sent match where the button came
            // up. dragging_ is cleared before SendDrag, so redraws from then on read the records
            // that SendDrag updates.
            TrackDrag(x, y);
            EndDrag();
            SendDrag();
        } else {
            EndDrag();
        }
        Redraw();
        return;
    }
    if (!CanEdit()) {
        return;
    }
    if (layout_.plus.Contains(x, y) && CanZoomIn()) {
        ++zoom_;
    } else if (layout_.minus.Contains(x, y) && CanZoomOut()) {
        --zoom_;
    }
    Redraw();
}

void EnvGraphCtrl::EndDrag() {
    dragging_ = false;
}

void EnvGraphCtrl::CaptureLost() {
    if (dragging_) {
        EndDrag();
        Redraw();
    }
}

// Fetches the undo marker record by number and sends it labelled kChangeLabel. Returns false when
// the listener has no such record or refuses the edit.
bool EnvGraphCtrl::MarkGroup(std::int32_t number) {
    Parameter* marker = Listener().GetParameter(number);
    if (marker == nullptr) {
        return false;
    }
    // The opening marker keeps the text it replaces; the closing one only takes the label.
    if (number == START_UNDO) {
        marker->previousText = marker->text;
    }
    marker->text = kChangeLabel;
    return Listener().ParameterEdit(*marker);
}

void EnvGraphCtrl::SendDrag() {
    const auto stage = static_cast<std::size_t>(dragStage_);
    Parameter& rate = *GetBound(stage);
    Parameter& level = *GetBound(kFirstLevel + stage);
    const std::int32_t finalRate = dragValues_[stage];
    const std::int32_t finalLevel = dragValues_[kFirstLevel + stage];
    // END_UNDO follows only when START_UNDO went through, so a refused opening marker never leaves
    // a lone closing one.
    const bool grouped = MarkGroup(START_UNDO);
    // The module is told five times over, rate then level each time.
    for (int repeat = 0; repeat < 5; ++repeat) {
        // Each pass stores the old value first, so a refused edit restores it and the next pass
        // tries again from there.
        rate.previousValue = rate.value;
        rate.value = finalRate;
        level.previousValue = level.value;
        level.value = finalLevel;
        if (!Listener().ParameterEdit(rate)) {
            rate.value = rate.previousValue;
        }
        if (!Listener().ParameterEdit(level)) {
            level.value = level.previousValue;
        }
    }
    if (grouped) {
        MarkGroup(END_UNDO);
    }
    SendCommand();
}

// Used by the keys: the value is clamped to this record's own range, whereas a drag clamps to
// records 0 and 6.
void EnvGraphCtrl::ChangeRecord(std::size_t index, std::int64_t value) {
    if (!Complete()) {
        return;
    }
    Parameter& record = *GetBound(index);
    const std::int32_t clamped = ClampTo(value, record);
    // An unchanged value, such as Home on a rate already at 0, sends nothing and does not redraw.
    if (clamped == record.value) {
        return;
    }
    record.previousValue = record.value;
    record.value = clamped;
    if (!Listener().ParameterEdit(record)) {
        record.value = record.previousValue;
    }
    Redraw();
    SendCommand();
}

bool EnvGraphCtrl::KeyPress(ControlKeyCode key, KeyModifiers modifiers) {
    if (modifiers.alt || !CanEdit()) {
        return false;
    }
    const auto rate = static_cast<std::size_t>(focusedStage_);
    const std::size_t level = kFirstLevel + rate;
    // Shift makes an arrow step 10; Page Up and Page Down always step by kPage.
    const int step = modifiers.shift ? kPage : 1;
    const auto moveFocus = [this](int by) {
        // The focus stays within stages 0 to 5: Ctrl+Right on stage 5 leaves it there but still
        // redraws.
        focusedStage_ = std::clamp(focusedStage_ + by, 0, kStages - 1);
        Redraw();
    };
    switch (key) {
        case ControlKeyCode::kPageUp:
            ChangeRecord(level, static_cast<std::int64_t>(RecordValue(level)) + kPage);
            return true;
        case ControlKeyCode::kPageDown:
            ChangeRecord(level, static_cast<std::int64_t>(RecordValue(level)) - kPage);
            return true;
        case ControlKeyCode::kEnd:
            // End asks for 127, which ClampTo lowers to the record's maximum if that is smaller.
            ChangeRecord(rate, kHighestRate);
            return true;
        case ControlKeyCode::kHome:
            ChangeRecord(rate, 0);
            return true;
        case ControlKeyCode::kLeft:
            if (modifiers.ctrl) {
                moveFocus(-1);
            } else {
                ChangeRecord(rate, static_cast<std::int64_t>(RecordValue(rate)) - step);
            }
            return true;
        case ControlKeyCode::kRight:
            if (modifiers.ctrl) {
                moveFocus(1);
            } else {
                ChangeRecord(rate, static_cast<std::int64_t>(RecordValue(rate)) + step);
            }
            return true;
        // With Ctrl both Up and Down go on to the next stage.
        case ControlKeyCode::kUp:
            if (modifiers.ctrl) {
                moveFocus(1);
            } else {
                ChangeRecord(level, static_cast<std::int64_t>(RecordValue(level)) + step);
            }
            return true;
        case ControlKeyCode::kDown:
            if (modifiers.ctrl) {
                moveFocus(1);
            } else {
                ChangeRecord(level, static_cast<std::int64_t>(RecordValue(level)) - step);
            }
            return true;
        // The key counts as handled even at the zoom limit, where only a redraw happens.
        case ControlKeyCode::kKeypadPlus:
            if (CanZoomIn()) {
                ++zoom_;
            }
            Redraw();
            return true;
        case ControlKeyCode::kKeypadMinus:
            if (CanZoomOut()) {
                --zoom_;
            }
            Redraw();
            return true;
        default:
            return false;
    }
}

bool EnvGraphCtrl::KeyRelease(ControlKeyCode key) {
    switch (key) {
        case ControlKeyCode::kEscape:
            if (!dragging_) {
                return false;
            }
            CaptureLost();
            return true;
        case ControlKeyCode::kF5:
            Relayout();
            return true;
        default:
            return false;
    }
}

void EnvGraphCtrl::Refresh() {
    ControlBase::Refresh();
    Relayout();
}

void EnvGraphCtrl::OnParameterChanged(const Parameter& changed) {
    bool own = false;
    bool moved = false;
    for (std::size_t i = 0; i < BoundCount(); ++i) {
        Parameter* record = GetBound(i);
        if (record->number != changed.number) {
            continue;
        }
        own = true;
        // The record passed in is skipped, and an equal value counts as no move, so Relayout runs
        // only on a real change.
        if (record != &changed && record->value != changed.value) {
            record->previousValue = record->value;
            record->value = changed.value;
            moved = true;
        }
    }
    if (moved) {
        Relayout();
    }
    // The dependency handling would read the other eleven records again for each of its own,
    // and each of those again: a change of its own record ends here.
    if (!own) {
        ControlBase::OnParameterChanged(changed);
    }
}

}  // namespace tonarch
