/*
 * Draws a list control's header and rows itself and passes clicks, keys and the wheel to the
 * ListCtrl model, which calls the redraw hook set in the constructor after it changes.
 * ModelChanged re-ranges the scroll bar and scrolls the current row into view only when that row
 * has moved. The scroll bar's value is the top row, and every row and column position comes from
 * it, the font's line height and ColumnWidth, so painting and hit tests agree.
 */
#include "ui/widgets/ListViewWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// The sunken frame around the list, in pixels.
constexpr int kListFrame = 2;
// Room left and right of a cell's text.
constexpr int kCellPadding = 4;

// The line height of the font the columns' widths were given for.
constexpr int kDesignLineHeight = 13;

// A cell's text within its column: what does not fit ends in an ellipsis, never cut mid-letter.
void DrawCellText(QPainter& painter, const QRect& cell, const ListColumn& column,
                  const QString& text) {
    // Padding comes off both sides before eliding, so text never touches a column's edge; a column
    // narrower than its padding elides to width 0.
    const QRect inside = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    const QString shown =
        painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, inside.width()));
    const int alignment =
        column.alignment == ListColumn::Alignment::kRight ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(inside, Qt::AlignVCenter | Qt::TextSingleLine | alignment, shown);
}

}  // namespace

ListViewWidget::ListViewWidget(ListCtrl& model, QWidget* parent)
    : ControlWidget(model, parent), list_(model), scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    setFocusPolicy(Qt::StrongFocus);
    // Model changes reach the view through this hook, which captures the widget and redraws it.
    model.SetRedrawHook([this] { ModelChanged(); });
    // Scrolling only changes which rows are painted, so a repaint is enough.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { update(); });
    // Sets a range before the first resize; VisibleRows is at least 1 even while the widget has no
    // height.
    UpdateScrollBar();
}

int ListViewWidget::ColumnWidth(std::size_t column) const {
    if (column >= list_.Columns().size()) {
        return 0;
    }
    const ListColumn& shown = list_.Columns()[column];
    // Worked: a column given 100 pixels, with a 16-pixel font line, becomes 100 * 16 / 13 = 123; a
    // font shorter than 13 pixels leaves it at 100, never narrower.
    const int lineHeight = std::max(kDesignLineHeight, fontMetrics().height());
    // Never narrower than the heading: "Start Time (M:B:T)" is read whole, not "Start Time (M:...".
    const int heading = fontMetrics().horizontalAdvance(Text(shown.header)) + 2 * kCellPadding + 2;
    return std::max(shown.width * lineHeight / kDesignLineHeight, heading);
}

int ListViewWidget::HeaderHeight() const {
    return fontMetrics().height() + 6;
}

int ListViewWidget::RowHeight() const {
    return fontMetrics().height() + 3;
}

QSize ListViewWidget::SizeFor(int visibleRows) const {
    int columns = 0;
    for (std::size_t column = 0; column < list_.Columns().size(); ++column) {
        columns += ColumnWidth(column);
    }
    return {columns + 2 * kListFrame + scrollBar_->sizeHint().width(),
            HeaderHeight() + visibleRows * RowHeight() + 2 * kListFrame};
}

int ListViewWidget::VisibleRows() const {
    // Worked: a height of 100 with a header of 19 and rows of 16 gives (100 - 4 - 19) / 16 = 4
    // rows; the floor of 1 keeps page steps above zero.
    return std::max(1, (height() - 2 * kListFrame - HeaderHeight()) / RowHeight());
}

int ListViewWidget::TopRow() const {
    return scrollBar_->value();
}

void ListViewWidget::ScrollTo(int topRow) {
    scrollBar_->setValue(topRow);
}

int ListViewWidget::RowAt(const QPoint& point) const {
    // Measured from the top of the first row, so a point on the frame or header gives a negative
    // y.
    const int y = point.y() - kListFrame - HeaderHeight();
    if (y < 0) {
        return -1;
    }
    // Integer division picks the row band; a point below the last row gives -1, the same as the
    // header, and the caller tells them apart by y.
    const int row = TopRow() + y / RowHeight();
    return row < static_cast<int>(list_.RowCount()) ? row : -1;
}

void ListViewWidget::ModelChanged() {
    UpdateScrollBar();
    // shownCurrent_ holds the current row last scrolled to, so a change that leaves the current
    // row alone does not pull the view back after the user scrolled away.
    if (list_.CurrentRow() != shownCurrent_) {
        shownCurrent_ = list_.CurrentRow();
        KeepCurrentInSight();
    }
    update();
}

void ListViewWidget::UpdateScrollBar() {
    // Worked: 20 rows with 8 visible give the range 0 to 12, so the last row can at most reach the
    // bottom; with 8 rows or fewer the range is 0 to 0 and the bar hides.
    const int hidden = static_cast<int>(list_.RowCount()) - VisibleRows();
    scrollBar_->setRange(0, std::max(0, hidden));
    scrollBar_->setPageStep(VisibleRows());
    scrollBar_->setVisible(hidden > 0);
}

void ListViewWidget::KeepCurrentInSight() {
    const int current = list_.CurrentRow();
    if (current < 0) {
        return;
    }
    // Scrolls as little as needed: a row above the view becomes the top, a row below becomes the
    // bottom; current 15 with 8 visible and top 0 gives top 8.
    if (current < TopRow()) {
        ScrollTo(current);
    } else if (current >= TopRow() + VisibleRows()) {
        ScrollTo(current - VisibleRows() + 1);
    }
}

void ListViewWidget::resizeEvent(QResizeEvent* event) {
    // The bar sits inside the frame below the header, so the header spans the full width; the
    // range is recomputed after it because VisibleRows depends on the new height.
    const int barWidth = scrollBar_->sizeHint().width();
    scrollBar_->setGeometry(width() - kListFrame - barWidth, kListFrame + HeaderHeight(), barWidth,
                            height() - 2 * kListFrame - HeaderHeight());
    UpdateScrollBar();
    KeepCurrentInSight();
    ControlWidget::resizeEvent(event);
}

void ListViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ColourScheme& colours = Style::Current().Colours();
    painter.fillRect(rect(), Style::Current().Backdrop());
    const QRect inside = rect().adjusted(kListFrame, kListFrame, -kListFrame, -kListFrame);
    painter.save();
    painter.setClipRect(inside);
    PaintHeader(painter, inside);
    PaintRows(painter, inside);
    painter.restore();
    DrawFrame(painter, rect(), SchemeColour(colours.shadow), SchemeColour(colours.highlight));
    if (ShowsFocus()) {
        DrawFocusFrame(painter, rect().adjusted(1, 1, -1, -1), SchemeColour(colours.focus));
    }
}

void ListViewWidget::PaintHeader(QPainter& painter, const QRect& inside) const {
    const ColourScheme& colours = Style::Current().Colours();
    int x = inside.left();
    const QRect band(inside.left(), inside.top(), inside.width(), HeaderHeight());
    painter.fillRect(band, SchemeColour(colours.backgroundPressed));
    for (std::size_t c = 0; c < list_.Columns().size(); ++c) {
        const ListColumn& column = list_.Columns()[c];
        const QRect cell(x, band.top(), ColumnWidth(c), band.height());
        DrawFrame(painter, cell, SchemeColour(colours.highlight), SchemeColour(colours.shadow));
        painter.setPen(SchemeColour(colours.foregroundPressed));
        DrawCellText(painter, cell, column, Text(column.header));
        x += cell.width();
    }
}

void ListViewWidget::PaintRows(QPainter& painter, const QRect& inside) const {
    const ColourScheme& colours = Style::Current().Colours();
    const bool usable = Usable();
    const int rowHeight = RowHeight();
    // Row bands stop short of a visible scroll bar, so selection fills and focus frames do not run
    // under it.
    const int rowsWidth = inside.width() - (scrollBar_->isVisible() ? scrollBar_->width() : 0);
    int y = inside.top() + HeaderHeight();
    // Stops after the last row or once a row would start at the inside's bottom; the clip trims a
    // partly shown last row.
    for (int row = TopRow(); row < static_cast<int>(list_.RowCount()) && y < inside.bottom();
         ++row, y += rowHeight) {
        const bool selected = list_.IsSelected(static_cast<std::size_t>(row));
        const QRect band(inside.left(), y, rowsWidth, rowHeight);
        if (selected) {
            painter.fillRect(band, SchemeColour(colours.backgroundPressed));
        }
        QColor textColour = SchemeColour(selected ? colours.foregroundPressed : colours.foreground);
        // A disabled list greys every text, selected rows too, but keeps the selected fill.
        if (!usable) {
            textColour = Style::Current().DisabledText();
        }
        painter.setPen(textColour);
        int x = inside.left();
        for (std::size_t column = 0; column < list_.Columns().size(); ++column) {
            const ListColumn& shape = list_.Columns()[column];
            const QRect cell(x, y, ColumnWidth(column), rowHeight);
            DrawCellText(painter, cell, shape,
                         Text(list_.Cell(static_cast<std::size_t>(row), column)));
            x += cell.width();
        }
        if (row == list_.CurrentRow() && ShowsFocus()) {
            DrawFocusFrame(painter, band.adjusted(0, 0, -1, -1), SchemeColour(colours.focus));
        }
    }
}

void ListViewWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const int row = RowAt(event->position().toPoint());
        // A click below the rows reaches the model as row -1, while a click on the header is
        // dropped; left clicks never reach the base class.
        if (row >= 0 || event->position().y() > kListFrame + HeaderHeight()) {
            list_.Click(row, Modifiers(event->modifiers()));
        }
        return;
    }
    ControlWidget::mousePressEvent(event);
}

void ListViewWidget::keyPressEvent(QKeyEvent* event) {
    // VisibleRows lets the model move by pages; keys it does not use go on to the base class.
    if (list_.KeyPress(KeyCode(event->key()), Modifiers(event->modifiers()), VisibleRows())) {
        return;
    }
    ControlWidget::keyPressEvent(event);
}

void ListViewWidget::wheelEvent(QWheelEvent* event) {
    // Worked: a delta of 240 is 2 notches and scrolls 6 rows up; a delta under 120 is ignored, not
    // saved up, and QScrollBar clamps the new top row to its range.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        event->ignore();
        return;
    }
    ScrollTo(TopRow() - 3 * notches);
}

}  // namespace tonarch
