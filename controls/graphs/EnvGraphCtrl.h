#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/ControlBase.h"
#include "controls/ControlInput.h"
#include "controls/graphs/EnvGraphGeometry.h"

namespace tonarch {

// One six-stage envelope of a layer as a line graph: corner i lies at the sum of the rates of
// stages 0 to i and at level i. Bound to twelve records: the rates of attack 1, attack 2,
// decay 1, decay 2, release 1 and release 2, then their levels in the same order. A corner is
// dragged with the mouse, and the keys change the focused stage; a drag is one undo step
// ("Envelope Change"). "+" and "-" in the title line zoom the time axis.
class EnvGraphCtrl : public ControlBase {
public:
    static constexpr int kStages = 6;
    static constexpr std::size_t kRecords = 2 * kStages;
    // At the highest zoom the graph shows a time span of 1.
    static constexpr int kMaxZoom = static_cast<int>(EnvGraphMapping::kFullTime);
    // A corner's square reaches this far each way.
    static constexpr int kCornerReach = 4;
    static constexpr int kHighestRate = 127;
    static constexpr int kFirstStageNameText = 224;  // "Atk 1" to "Rel 2"
    static constexpr const char* kChangeLabel = "Envelope Change";

    // What the graph shows, in client pixels; nothing when not all twelve records are bound or
    // the graph is too small to map.
    struct Picture {
        bool shown = false;
        // Filled, framed, and everything else clipped to it.
        ControlRect graph;
        // The level axis at time 0 and the time axis at level 0 over the full time.
        EnvPoint levelAxisFrom;
        EnvPoint levelAxisTo;
        EnvPoint timeAxisFrom;
        EnvPoint timeAxisTo;
        // From (0, 0) through the six corners.
        std::vector<EnvPoint> line;
        // The square of each corner.
        std::vector<ControlRect> corners;
        // The corner drawn highlighted (the focused stage while the control has the focus), or
        // -1.
        int highlighted = -1;
    };

    explicit EnvGraphCtrl(ControlListener& listener) : ControlBase(listener) {}

    // Lays the control out on a client area of width × height; measure must outlive the control
    // (the view's font).
    void SetGeometry(int width, int height, const TextMeasure& measure);
    const EnvGraphLayout& GetLayout() const { return layout_; }
    // The scale of the values now drawn (record 6's level range, the zoom).
    EnvGraphMapping Mapping() const;
    Picture GetPicture(bool focused) const;
    // "Name (rate,level)" of the dragged or focused stage; empty when not all records are bound.
    std::string StageText() const;
    static std::string StageName(int stage);

    int Zoom() const { return zoom_; }
    int FocusedStage() const { return focusedStage_; }
    bool IsDragging() const { return dragging_; }
    int DragStage() const { return dragStage_; }
    const std::array<std::int32_t, kRecords>& DragValues() const { return dragValues_; }
    // Whether "-" and "+" can act: drawn in the disabled colour when not.
    bool CanZoomOut() const { return zoom_ > 1; }
    bool CanZoomIn() const { return zoom_ < kMaxZoom; }

    // Input from the view; each returns true when it acted on the input.
    void MousePress(int x, int y);
    void MouseMove(int x, int y);
    void MouseRelease(int x, int y);
    // The window system took the mouse away: the drag ends as with Escape.
    void CaptureLost();
    bool KeyPress(ControlKeyCode key, KeyModifiers modifiers);
    // Escape and F5 act when released.
    bool KeyRelease(ControlKeyCode key);

    void Refresh() override;
    void OnParameterChanged(const Parameter& changed) override;
    // Ends a drag without an edit.
    void Stop() override { CaptureLost(); }

private:
    bool Complete() const { return BoundCount() >= kRecords; }
    std::int32_t RecordValue(std::size_t index) const;
    // The values drawn: the drag's while dragging, else the records'.
    std::array<std::int32_t, kRecords> ShownValues() const;
    // Corner stage in client pixels for values.
    EnvPoint Corner(const EnvGraphMapping& mapping,
                    const std::array<std::int32_t, kRecords>& values, int stage) const;
    void Relayout();
    // The dragged stage's rate and level for the pointer at (x, y).
    void TrackDrag(int x, int y);
    // The drag's final values as one undo group.
    void SendDrag();
    // A key's change of one record, clamped to its range; sent when it differs.
    void ChangeRecord(std::size_t index, std::int64_t value);
    bool MarkGroup(std::int32_t number);
    void EndDrag();

    const TextMeasure* measure_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    EnvGraphLayout layout_;
    int zoom_ = 1;
    int focusedStage_ = 0;
    bool dragging_ = false;
    int dragStage_ = 0;
    EnvPoint grabOffset_;
    EnvPoint grabPoint_;
    std::array<std::int32_t, kRecords> dragValues_{};
};

}  // namespace tonarch
