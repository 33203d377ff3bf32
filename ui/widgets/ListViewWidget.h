#pragma once

#include "controls/kinds/ListCtrl.h"
#include "ui/widgets/ControlWidget.h"

class QScrollBar;

namespace tonarch {

// The list view: a header of button faces over rows drawn in the scheme's colours, the selected
// rows in the pressed colours, a scroll bar at the right when the rows do not fit. Clicks, keys
// and the wheel go to the model; the view keeps the current row in sight.
class ListViewWidget : public ControlWidget {
public:
    ListViewWidget(ListCtrl& model, QWidget* parent);

    ListCtrl& List() const { return list_; }
    // The columns' widths with the frame and scroll bar, and visibleRows rows under the header.
    QSize SizeFor(int visibleRows) const;
    QSize sizeHint() const override { return SizeFor(8); }
    // A column's width on the screen: its width given for a list font of 13-pixel lines,
    // widened in proportion when the font in use is taller, so that the texts that fit there fit.
    int ColumnWidth(std::size_t column) const;
    int HeaderHeight() const;
    int RowHeight() const;
    // The row under a point of the widget, -1 on the header or below the rows.
    int RowAt(const QPoint& point) const;
    // The rows that fit under the header.
    int VisibleRows() const;
    int TopRow() const;
    void ScrollTo(int topRow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ModelChanged();
    void UpdateScrollBar();
    void KeepCurrentInSight();
    void PaintHeader(QPainter& painter, const QRect& inside) const;
    void PaintRows(QPainter& painter, const QRect& inside) const;

    ListCtrl& list_;
    QScrollBar* scrollBar_;
    int shownCurrent_ = -1;
};

}  // namespace tonarch
