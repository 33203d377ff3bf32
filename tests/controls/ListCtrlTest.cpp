// The list view without pixels: rows, the user's selection and the owner's, which is never told
// back.
#include <gtest/gtest.h>

#include "controls/FakeListener.h"
#include "controls/kinds/ListCtrl.h"

namespace tonarch {
namespace {

std::vector<ListCtrl::Row> NumberedRows(int count) {
    std::vector<ListCtrl::Row> rows;
    for (int row = 0; row < count; ++row) {
        rows.push_back({std::to_string(row), "text " + std::to_string(row)});
    }
    return rows;
}

// A list with its picks counted.
struct PickedList {
    explicit PickedList(ListCtrl::Selection selection, int rows = 8) : list(owner, selection) {
        list.SetRows(NumberedRows(rows));
        list.SetPickListener([this](int row) { picks.push_back(row); });
    }
    FakeListener owner;
    ListCtrl list;
    std::vector<int> picks;
};

TEST(ListCtrlTest, TheOwnersSelectionIsToldToNoOneAndTheUsersOnlyWhenItChanges) {
    PickedList single(ListCtrl::Selection::kSingle);
    single.list.SelectRow(3);
    EXPECT_EQ(single.list.SelectedRow(), 3);
    EXPECT_EQ(single.list.CurrentRow(), 3);
    EXPECT_TRUE(single.picks.empty());

    single.list.Click(5, {});
    single.list.Click(5, {});  // the same row again changes nothing
    EXPECT_EQ(single.picks, (std::vector<int>{5}));
    EXPECT_EQ(single.list.SelectedRows(), (std::vector<int>{5}));
    // Below the rows a single list keeps its row; Ctrl and Shift select one row only.
    single.list.Click(-1, {});
    single.list.Click(1, {.shift = true});
    single.list.Click(2, {.ctrl = true});
    EXPECT_EQ(single.list.SelectedRows(), (std::vector<int>{2}));
    EXPECT_EQ(single.picks, (std::vector<int>{5, 1, 2}));

    // An owner's row outside the list is none; a disabled list takes no input.
    single.list.SelectRow(40);
    EXPECT_EQ(single.list.SelectedRow(), -1);
    single.owner.enabled = false;
    single.list.Click(4, {});
    EXPECT_FALSE(single.list.KeyPress(ControlKeyCode::kDown, {}, 4));
    EXPECT_EQ(single.list.SelectedRow(), -1);
    EXPECT_EQ(single.picks.size(), 3u);
}

TEST(ListCtrlTest, AListOfManyTogglesWithCtrlAndExtendsFromTheAnchorWithShift) {
    struct Step {
        int row;
        KeyModifiers modifiers;
        std::vector<int> selected;
    };
    PickedList many(ListCtrl::Selection::kMany);
    const std::vector<Step> steps = {
        {2, {}, {2}},
        {5, {.ctrl = true}, {2, 5}},
        {7, {.ctrl = true}, {2, 5, 7}},
        {5, {.ctrl = true}, {2, 7}},
        {3, {.shift = true}, {3, 4, 5}},  // the anchor is the last row clicked: 5
        {1, {.shift = true}, {1, 2, 3, 4, 5}},
        {6, {}, {6}},
        {-1, {}, {}},  // below the rows: none
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        many.list.Click(step.row, step.modifiers);
        EXPECT_EQ(many.list.SelectedRows(), step.selected);
    }
    EXPECT_EQ(many.picks, (std::vector<int>{2, 5, 7, 5, 3, 1, 6, -1}));

    // The owner's rows, outside ones dropped; a single list keeps only the first.
    many.list.SelectRows({7, 2, 99, -1});
    EXPECT_EQ(many.list.SelectedRows(), (std::vector<int>{2, 7}));
    PickedList single(ListCtrl::Selection::kSingle);
    single.list.SelectRows({6, 2});
    EXPECT_EQ(single.list.SelectedRows(), (std::vector<int>{6}));
    EXPECT_TRUE(many.picks.size() == 8u && single.picks.empty());
}

TEST(ListCtrlTest, KeysMoveTheCurrentRowWithinTheList) {
    struct Case {
        ListCtrl::Selection selection;
        int start;
        ControlKeyCode key;
        KeyModifiers modifiers;
        std::vector<int> selected;
    };
    using enum ControlKeyCode;
    const auto single = ListCtrl::Selection::kSingle;
    const auto many = ListCtrl::Selection::kMany;
    for (const Case& c : {
             Case{single, 3, kDown, {}, {4}},
             Case{single, 3, kUp, {}, {2}},
             Case{single, 0, kUp, {}, {0}},
             Case{single, 7, kDown, {}, {7}},
             Case{single, 1, kPageDown, {}, {4}},  // three rows a page
             Case{single, 6, kPageDown, {}, {7}},
             Case{single, 2, kPageUp, {}, {0}},
             Case{single, 4, kHome, {}, {0}},
             Case{single, 4, kEnd, {}, {7}},
             Case{single, 4, kDown, {.shift = true}, {5}},
             Case{many, 4, kDown, {.shift = true}, {4, 5}},
             Case{many, 4, kHome, {.shift = true}, {0, 1, 2, 3, 4}},
             Case{many, 4, kSpace, {.ctrl = true}, {}},
         }) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.start << " key " << static_cast<int>(c.key));
        PickedList list(c.selection);
        list.list.SelectRow(c.start);
        EXPECT_TRUE(list.list.KeyPress(c.key, c.modifiers, 3));
        EXPECT_EQ(list.list.SelectedRows(), c.selected);
    }
    // Keys the list does not take, and a list without rows.
    PickedList list(single);
    EXPECT_FALSE(list.list.KeyPress(kLeft, {}, 3));
    EXPECT_FALSE(list.list.KeyPress(kSpace, {}, 3));
    list.list.SetRows({});
    EXPECT_FALSE(list.list.KeyPress(kDown, {}, 3));
    EXPECT_EQ(list.list.CurrentRow(), -1);
    // Down in a list without a current row starts at the first row.
    PickedList fresh(single, 4);
    EXPECT_TRUE(fresh.list.KeyPress(kDown, {}, 3));
    EXPECT_EQ(fresh.list.SelectedRow(), 0);
}

TEST(ListCtrlTest, NewRowsEmptyTheSelectionAndOneRowsTextsKeepIt) {
    PickedList list(ListCtrl::Selection::kMany);
    list.list.SetColumns({{"Number", 61}, {"Velocity", 61, ListColumn::Alignment::kRight}});
    EXPECT_EQ(list.list.Columns()[1].alignment, ListColumn::Alignment::kRight);
    list.list.SelectRows({6, 1});  // the first named is the current row
    list.list.SetRow(6, {"six", "changed"});
    list.list.SetRow(60, {"ignored"});
    EXPECT_EQ(list.list.Cell(6, 1), "changed");
    EXPECT_EQ(list.list.SelectedRows(), (std::vector<int>{1, 6}));
    EXPECT_EQ(list.list.Cell(6, 2), "");
    EXPECT_EQ(list.list.Cell(8, 0), "");

    // Fewer rows: nothing selected, the current row moved onto the last row.
    list.list.SetRows(NumberedRows(3));
    EXPECT_TRUE(list.list.SelectedRows().empty());
    EXPECT_EQ(list.list.CurrentRow(), 2);
    EXPECT_EQ(list.list.RowCount(), 3u);
    EXPECT_TRUE(list.picks.empty());
}

}  // namespace
}  // namespace tonarch
