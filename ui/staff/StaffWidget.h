#pragma once

#include "controls/graphs/StaffCtrl.h"
#include "ui/widgets/ControlWidget.h"

namespace tonarch {

// The staff display on the screen: the control's display list painted over white, stretched to
// the widget. It takes no focus (static text for the keyboard) and edits nothing.
class StaffWidget : public ControlWidget {
public:
    // The size at which a glyph's 160 × 36 cell shows its 30 × 36 design unstretched.
    static constexpr int kNaturalWidth = 562;
    static constexpr int kNaturalHeight = 120;

    StaffWidget(StaffCtrl& model, QWidget* parent);
    StaffCtrl& Staff() const { return staff_; }
    QSize sizeHint() const override { return {kNaturalWidth, kNaturalHeight}; }
    QSize minimumSizeHint() const override { return {kNaturalWidth / 2, kNaturalHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StaffCtrl& staff_;
};

}  // namespace tonarch
