#include "ui/staff/StaffWidget.h"

#include <QPainter>

#include "ui/staff/StaffPainter.h"
#include "ui/style/Style.h"

namespace tonarch {

StaffWidget::StaffWidget(StaffCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), staff_(model) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kNaturalHeight);
}

void StaffWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black ink, or the scheme's disabled colour while the control or its owner is disabled.
    const QColor ink = Usable() ? QColor(Qt::black) : Style::Current().DisabledText();
    PaintStaff(painter, QRectF(rect()), staff_.Display(), ink);
}

}  // namespace tonarch
