/*
 * Shows a list of items as a frameless popup laid out in columns, lets the mouse or keys highlight
 * one, and reports which item, if any, was chosen. The constructor lays everything out once:
 * Layout fills each item's rectangle, its column and the first index of each column, and
 * paintEvent, ItemAt and ColumnNeighbour all read those same vectors. Exec runs a local event loop
 * that the hide event or the destructor quits, so a choice by Choose or a close by Escape makes
 * the call return. After construction, only the highlighted and chosen indices change.
 */
#include "ui/widgets/MenuPopup.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/MenuPictureDrawing.h"

namespace tonarch {

namespace {

constexpr int kMenuFrame = 1;
constexpr int kMenuMargin = 2;
// Left of the text: the check mark's place, then the picture's when the menu has pictures.
constexpr int kMenuCheckColumn = 18;
// The picture's side plus 4, so 20 with the 16-pixel picture.
constexpr int kMenuPictureColumn = kMenuPictureSize + 4;
// Added to each text's width so the text keeps clear of its column's right edge.
constexpr int kMenuTextPadding = 12;
// Between two columns, with the line that parts them in the middle.
constexpr int kMenuColumnGap = 7;

// Draws a two-stroke tick around the area's centre: from 4 left down 3 and right, then up to 4
// right and 3 up. save and restore keep the antialiasing and the thick round pen from reaching the
// text drawn after it.
void DrawCheck(QPainter& painter, const QRect& area, const QColor& colour) {
    const QPointF centre = QRectF(area).center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {centre + QPointF(-4, 0), centre + QPointF(-1, 3),
                            centre + QPointF(4, -3)};
    painter.drawPolyline(tick, 3);
    painter.restore();
}

}  // namespace

MenuPopup::MenuPopup(std::vector<MenuCtrlItem> items, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), items_(std::move(items)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Layout measures with fontMetrics, so the font must be the parent's before it runs.
    if (parent != nullptr) {
        setFont(parent->font());
    }
    // One item with a picture gives every row the picture column, so all texts stay aligned; this
    // must be known before Layout.
    pictures_ = std::any_of(items_.begin(), items_.end(),
                            [](const MenuCtrlItem& item) { return item.picture.has_value(); });
    Layout();
    resize(size_);
}

// Quits the loop of an Exec still waiting, as hiding does.
MenuPopup::~MenuPopup() {
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

void MenuPopup::Layout() {
    const QFontMetrics metrics = fontMetrics();
    // Rows are at least 20 pixels high so a 16-pixel picture fits with 2 pixels above and below; a
    // font 13 high gives rows of 20, one 18 high gives 22.
    const int rowHeight = std::max(metrics.height() + 4, kMenuPictureSize + 4);
    const int textLeft = kMenuCheckColumn + (pictures_ ? kMenuPictureColumn : 0);
    // The columns: a new one at each break.
    columnOf_.clear();
    columnStarts_.clear();
    int column = -1;
    // Item 0 always opens column 0, so columnStarts_[0] is 0 whenever there are items; an empty
    // list leaves columns_ at 0.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i == 0 || items_[i].columnBreak) {
            ++column;
            columnStarts_.push_back(i);
        }
        columnOf_.push_back(column);
    }
    columns_ = column + 1;
    std::vector<int> widths(static_cast<std::size_t>(columns_), 0);
    // A column is as wide as its widest row; with pictures and a 100-pixel text that is 18 + 20 +
    // 100 + 12 = 150.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        int& width = widths[static_cast<std::size_t>(columnOf_[i])];
        width = std::max(
            width, textLeft + metrics.horizontalAdvance(Text(items_[i].text)) + kMenuTextPadding);
    }
    rects_.assign(items_.size(), QRect());
    int x = kMenuFrame + kMenuMargin;
    int tallest = 0;
    // Columns go left to right from frame plus margin (3); each stacks its rows from the same top,
    // and the popup is as tall as the longest column.
    for (int c = 0; c < columns_; ++c) {
        const std::size_t first = columnStarts_[static_cast<std::size_t>(c)];
        const std::size_t end =
            c + 1 < columns_ ? columnStarts_[static_cast<std::size_t>(c + 1)] : items_.size();
        int y = kMenuFrame + kMenuMargin;
        for (std::size_t i = first; i < end; ++i) {
            rects_[i] = QRect(x, y, widths[static_cast<std::size_t>(c)], rowHeight);
            y += rowHeight;
        }
        tallest = std::max(tallest, y);
        // The gap follows every column but the last: widths 150 and 120 end at 3 + 150 + 7 + 120 =
        // 280, and the popup is 283 wide.
        x += widths[static_cast<std::size_t>(c)] + (c + 1 < columns_ ? kMenuColumnGap : 0);
    }
    size_ = QSize(x + kMenuMargin + kMenuFrame, tallest + kMenuMargin + kMenuFrame);
}

void MenuPopup::Popup(const QPoint& at) {
    setGeometry(ClampToScreen(QRect(at, size_)));
    show();
    setFocus(Qt::PopupFocusReason);
    // As if Down had been pressed: the first item is highlighted.
    Highlight(items_.empty() ? std::nullopt : std::optional<std::size_t>(0));
}

std::optional<std::size_t> MenuPopup::Exec(const QPoint& at) {
    // Cleared first so a choice from an earlier run is not returned again.
    chosen_.reset();
    Popup(at);
    QEventLoop loop;
    loop_ = &loop;
    // A popup that could not be shown would never get a hide event to quit the loop, so the loop
    // is not started.
    if (isVisible()) {
        loop.exec();
    }
    loop_ = nullptr;
    // Holds the index Choose set, or nothing when the menu closed any other way.
    return chosen_;
}

// Returns the first item whose rectangle holds the point, in widget coordinates; points in the
// frame, margins or column gaps give none.
std::optional<std::size_t> MenuPopup::ItemAt(const QPoint& point) const {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        if (rects_[i].contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

// Keeps the row within the column and clamps both column and row: with columns starting at 0 and 5
// and 8 items, Right from item 3 (row 3) gives min(5 + 3, 7) = 7, Left from item 7 (row 2) gives
// item 2, and Right in the last column stays in it.
std::size_t MenuPopup::ColumnNeighbour(std::size_t index, int step) const {
    const int column = std::clamp(columnOf_[index] + step, 0, columns_ - 1);
    const std::size_t row = index - columnStarts_[static_cast<std::size_t>(columnOf_[index])];
    const std::size_t first = columnStarts_[static_cast<std::size_t>(column)];
    const std::size_t end =
        column + 1 < columns_ ? columnStarts_[static_cast<std::size_t>(column + 1)] : items_.size();
    return std::min(first + row, end - 1);
}

void MenuPopup::Highlight(std::optional<std::size_t> index) {
    // Repaints only when the highlight really moves, so moves within one row cost no paint.
    if (index != highlighted_) {
        highlighted_ = index;
        update();
    }
}

void MenuPopup::Choose(std::size_t index) {
    chosen_ = index;
    // Closing hides the popup, and the hide event ends a waiting Exec, which then returns this
    // index.
    close();
}

void MenuPopup::mouseMoveEvent(QMouseEvent* event) {
    // A point over no item leaves the highlight where it was, so crossing a gap keeps the last row
    // lit.
    if (const auto under = ItemAt(event->position().toPoint())) {
        Highlight(under);
    }
}

void MenuPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Only a left-button release over an item chooses; a release elsewhere in the popup does
    // nothing.
    if (const auto under = ItemAt(event->position().toPoint())) {
        Choose(*under);
    }
}

void MenuPopup::keyPressEvent(QKeyEvent* event) {
    // With no items, any key closes the menu.
    if (items_.empty()) {
        close();
        return;
    }
    const std::size_t count = items_.size();
    // With nothing highlighted, Up, Left and Right start from item 0, so Up goes to the last item
    // while Down goes to item 0. With 5 items, Up from none gives (0 + 5 - 1) % 5 = 4, and Down
    // from 4 wraps to 0.
    const std::size_t current = highlighted_.value_or(0);
    switch (event->key()) {
        case Qt::Key_Down:
            Highlight(highlighted_ ? (current + 1) % count : 0);
            return;
        case Qt::Key_Up:
            Highlight((current + count - 1) % count);
            return;
        case Qt::Key_Right:
            Highlight(ColumnNeighbour(current, 1));
            return;
        case Qt::Key_Left:
            Highlight(ColumnNeighbour(current, -1));
            return;
        case Qt::Key_Home:
            Highlight(0);
            return;
        case Qt::Key_End:
            Highlight(count - 1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Nothing is chosen while no item is highlighted.
            if (highlighted_) {
                Choose(*highlighted_);
            }
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            // Other keys get QWidget's default handling.
            QWidget::keyPressEvent(event);
    }
}

void MenuPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Every way the popup hides, whether by Choose, Escape or a click outside, comes here and
    // quits a waiting Exec.
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

void MenuPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ColourScheme& colours = Style::Current().Colours();
    const QColor background = Style::Current().Backdrop();
    const QColor text = SchemeColour(colours.foreground);
    const QColor highlightFill = SchemeColour(colours.backgroundPressed);
    const QColor highlightText = SchemeColour(colours.foregroundPressed);
    painter.fillRect(rect(), background);
    painter.setPen(SchemeColour(colours.shadow));
    // The outline is one pixel in from the right and bottom so it lies inside the widget's
    // rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The lines between the columns.
    painter.setPen(SchemeColour(colours.disabled));
    for (int c = 1; c < columns_; ++c) {
        // Each separator sits 4 pixels left of its column's first rectangle, the middle of the
        // 7-pixel gap, and runs between the top and bottom margins.
        const int x =
            rects_[columnStarts_[static_cast<std::size_t>(c)]].left() - kMenuColumnGap / 2 - 1;
        painter.drawLine(x, kMenuFrame + kMenuMargin, x, height() - kMenuFrame - kMenuMargin - 1);
    }
    const int textLeft = kMenuCheckColumn + (pictures_ ? kMenuPictureColumn : 0);
    // The pixel ratio lets DrawMenuPicture draw sharp pictures on dense screens; they are drawn
    // anew on each paint, in the current ink.
    const qreal ratio = devicePixelRatioF();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QRect& area = rects_[i];
        const bool lit = highlighted_ == i;
        const QColor ink = lit ? highlightText : text;
        if (lit) {
            painter.fillRect(area, highlightFill);
        }
        if (items_[i].checked) {
            // The check fills the row's first 18 pixels at full height, in the text's ink so it
            // stays visible on the highlight.
            DrawCheck(painter, QRect(area.left(), area.top(), kMenuCheckColumn, area.height()),
                      ink);
        }
        if (items_[i].picture) {
            const QPixmap picture = DrawMenuPicture(*items_[i].picture, ink, ratio);
            // Right after the check column, centred vertically: 2 pixels down in a 20-pixel row.
            painter.drawPixmap(area.left() + kMenuCheckColumn,
                               area.top() + (area.height() - kMenuPictureSize) / 2, picture);
        }
        painter.setPen(ink);
        // Every row's text starts at textLeft, whether or not that row has a check or a picture.
        painter.drawText(area.adjusted(textLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         Text(items_[i].text));
    }
}

}  // namespace tonarch
