#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlBase.h"
#include "controls/ControlInput.h"

namespace tonarch {

// A column of a list view: its header, its width in device-independent pixels and where its
// texts sit.
struct ListColumn {
    enum class Alignment { kLeft, kRight };

    std::string header;
    int width = 0;
    Alignment alignment = Alignment::kLeft;

    bool operator==(const ListColumn&) const = default;
};

// A list view of rows of texts under column headers, read-only, with whole rows selected: the
// step list of the arp editor, the note list of the MIDI import. Not bound to a record: the
// owner fills the rows and hears of the user's picks through the pick listener; a selection the
// owner sets (a row the module reports) is never told back, so it cannot echo as an edit.
class ListCtrl : public ControlBase {
public:
    enum class Selection { kSingle, kMany };
    using Row = std::vector<std::string>;

    explicit ListCtrl(ControlListener& listener, Selection selection = Selection::kSingle)
        : ControlBase(listener), selection_(selection) {}

    Selection SelectionMode() const { return selection_; }
    void SetColumns(std::vector<ListColumn> columns);
    const std::vector<ListColumn>& Columns() const { return columns_; }

    // New rows empty the selection, as a refilled list view does; the current row stays where
    // it was, on the last row when the list got shorter.
    void SetRows(std::vector<Row> rows);
    // One row's texts again (a step changed); the selection stays. Out of range: ignored.
    void SetRow(std::size_t index, Row cells);
    std::size_t RowCount() const { return rows_.size(); }
    // The text at row and column; empty outside the rows or the row's cells.
    std::string Cell(std::size_t row, std::size_t column) const;

    // The owner's selection, told to no one: that row alone (-1 or a row outside: none). It
    // becomes the current row.
    void SelectRow(int row);
    // Many selection: these rows; rows outside are dropped. Single selection keeps the first.
    void SelectRows(const std::vector<int>& rows);
    // The selected rows in list order.
    std::vector<int> SelectedRows() const;
    // The first selected row, -1 without one.
    int SelectedRow() const;
    bool IsSelected(std::size_t row) const { return row < selected_.size() && selected_[row]; }
    // The row the keys move from (the focus), -1 without rows.
    int CurrentRow() const { return current_; }

    // The user's input. A click on a row (-1: below the rows): alone, it selects only that row;
    // in a list of many, Ctrl toggles the row and Shift selects from the anchor to it. A click
    // below the rows empties the selection of a list of many and leaves a single one as it is.
    void Click(int row, KeyModifiers modifiers);
    // Up, Down, Page Up, Page Down, Home and End move the current row and select it (Shift
    // extends a list of many); Space toggles the current row of a list of many with Ctrl.
    // pageRows: how many rows the view shows at once. False for keys the list does not take.
    bool KeyPress(ControlKeyCode key, KeyModifiers modifiers, int pageRows);

    // Told of each change of the selection the user made, with the row the user acted on.
    void SetPickListener(std::function<void(int row)> listener) {
        pickListener_ = std::move(listener);
    }

private:
    void SelectOnly(int row);
    void SelectRange(int from, int to);
    // Tells the pick listener and redraws when the selection differs from before.
    void UserChanged(const std::vector<bool>& before, int row);

    Selection selection_;
    std::vector<ListColumn> columns_;
    std::vector<Row> rows_;
    std::vector<bool> selected_;
    int current_ = -1;
    int anchor_ = -1;
    std::function<void(int)> pickListener_;
};

}  // namespace tonarch
