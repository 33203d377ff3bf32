#pragma once

#include "controls/ControlBase.h"
#include "controls/graphs/StaffLayout.h"

namespace tonarch {

// The arp pattern as music notation on a grand staff: display only, bound to no record. Its
// owner (the arp editor) gives it the pattern after each read and at the end of each change,
// and the step selected in its list; the control keeps the display list the view paints.
// For keyboard navigation it is static text: it takes no focus. The context menu is the
// controls' own (169, "Edit Tooltip..." and "Default Value", which here has nothing to reset).
class StaffCtrl : public ControlBase {
public:
    explicit StaffCtrl(ControlListener& listener);

    // A copy of the pattern: its loop point and steps.
    void SetPattern(const ArpPattern& pattern);
    void SetLoopPoint(std::int32_t loopPoint);
    // The step framed: -1 (the value at the start) for none.
    void SetSelectedStep(int step);

    const ArpPattern& Pattern() const { return pattern_; }
    int SelectedStep() const { return selectedStep_; }
    const StaffDisplayList& Display() const { return display_; }
    // Static text: passed over by the Tab key.
    static constexpr bool kTakesFocus = false;

private:
    void Update();

    ArpPattern pattern_;
    int selectedStep_ = -1;
    StaffDisplayList display_;
};

}  // namespace tonarch
