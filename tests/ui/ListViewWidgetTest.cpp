// The list view offscreen: a click picks the row under it, the keys keep the current row in
// sight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/FakeListener.h"
#include "ui/widgets/ListViewWidget.h"

namespace tonarch {
namespace {

void ClickAt(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&widget, &press);
}

void PressKeyOn(QWidget& widget, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(ListViewWidgetTest, AClickPicksTheRowUnderItAndKeysScrollTheCurrentRowIntoSight) {
    FakeListener owner;
    ListCtrl list(owner, ListCtrl::Selection::kMany);
    list.SetColumns({{"Step", 61}, {"Key Offset", 101, ListColumn::Alignment::kRight}});
    std::vector<ListCtrl::Row> rows;
    for (int row = 0; row < 32; ++row) {
        rows.push_back({std::to_string(row), "---"});
    }
    list.SetRows(std::move(rows));
    std::vector<int> picks;
    list.SetPickListener([&](int row) { picks.push_back(row); });

    ListViewWidget view(list, nullptr);
    view.resize(view.SizeFor(6));
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.VisibleRows(), 6);

    const auto rowCentre = [&](int shownRow) {
        return QPoint(30,
                      2 + view.HeaderHeight() + shownRow * view.RowHeight() + view.RowHeight() / 2);
    };
    ClickAt(view, QPoint(30, 4));  // the header picks nothing
    ClickAt(view, rowCentre(2));
    ClickAt(view, rowCentre(4), Qt::ControlModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{2, 4}));
    EXPECT_EQ(picks, (std::vector<int>{2, 4}));

    PressKeyOn(view, Qt::Key_End);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{31}));
    EXPECT_EQ(view.TopRow(), 26);
    // The owner's row is brought into sight too, and told to no one.
    list.SelectRow(3);
    EXPECT_EQ(view.TopRow(), 3);
    EXPECT_EQ(view.RowAt(rowCentre(0)), 3);
    EXPECT_EQ(picks.size(), 3u);
}

// A column set narrower than its heading still shows the heading whole; a wide one keeps its
// width.
TEST(ListViewWidgetTest, AColumnIsNeverNarrowerThanItsHeading) {
    FakeListener owner;
    ListCtrl list(owner, ListCtrl::Selection::kSingle);
    list.SetColumns({{"Start Time (M:B:T)", 10}, {"Note", 400}});
    ListViewWidget view(list, nullptr);
    const QFontMetrics metrics = view.fontMetrics();
    EXPECT_GT(view.ColumnWidth(0), metrics.horizontalAdvance(QStringLiteral("Start Time (M:B:T)")));
    EXPECT_GE(view.ColumnWidth(1), 400);
}

}  // namespace
}  // namespace tonarch
