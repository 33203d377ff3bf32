/*
 * Holds a copy of the arp pattern and the selected step. It rebuilds the staff display list and
 * redraws only when a setter brings a different value.
 */
#include "controls/graphs/StaffCtrl.h"

namespace tonarch {

StaffCtrl::StaffCtrl(ControlListener& listener) : ControlBase(listener) {
    // Every step "End" with duration code 1, and the loop point 0: the empty staff.
    display_ = LayOutStaff(pattern_, selectedStep_);
}

void StaffCtrl::SetPattern(const ArpPattern& pattern) {
    // An equal pattern leaves the display list and the screen untouched.
    if (pattern == pattern_) {
        return;
    }
    pattern_ = pattern;
    Update();
}

void StaffCtrl::SetLoopPoint(std::int32_t loopPoint) {
    if (loopPoint == pattern_.loopPoint) {
        return;
    }
    pattern_.loopPoint = loopPoint;
    Update();
}

void StaffCtrl::SetSelectedStep(int step) {
    if (step == selectedStep_) {
        return;
    }
    selectedStep_ = step;
    Update();
}

void StaffCtrl::Update() {
    display_ = LayOutStaff(pattern_, selectedStep_);
    Redraw();
}

}  // namespace tonarch
