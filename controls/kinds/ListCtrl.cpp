/*
 * Keeps rows of texts with a parallel vector of selected flags, a current row for the keys, and an
 * anchor for Shift ranges. Owner calls such as SetRows, SelectRow and SelectRows change the
 * selection silently. Click and KeyPress first copy the flags, then change them through
 * SelectOnly, SelectRange or a toggle. Finally UserChanged compares the flags with the copy and
 * calls the pick listener only when they differ. KeyPress turns a key into a target row and reuses
 * the same helpers, and Ctrl+Space goes through Click.
 */
#include "controls/kinds/ListCtrl.h"

#include <algorithm>

namespace tonarch {

void ListCtrl::SetColumns(std::vector<ListColumn> columns) {
    columns_ = std::move(columns);
    Redraw();
}

void ListCtrl::SetRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    // selected_ must stay as long as rows_, because SelectRange and the Ctrl toggle index it
    // without a bounds check.
    selected_.assign(rows_.size(), false);
    const int count = static_cast<int>(rows_.size());
    // For example, a current row of 7 with 5 new rows becomes 4. A current row of -1 stays -1, and
    // an empty list gives -1. The anchor follows the current row.
    current_ = current_ < 0 || count == 0 ? -1 : std::min(current_, count - 1);
    anchor_ = current_;
    Redraw();
}

void ListCtrl::SetRow(std::size_t index, Row cells) {
    if (index >= rows_.size()) {
        return;
    }
    rows_[index] = std::move(cells);
    Redraw();
}

std::string ListCtrl::Cell(std::size_t row, std::size_t column) const {
    if (row >= rows_.size() || column >= rows_[row].size()) {
        return {};
    }
    return rows_[row][column];
}

void ListCtrl::SelectRow(int row) {
    SelectOnly(row);
    Redraw();
}

void ListCtrl::SelectRows(const std::vector<int>& rows) {
    selected_.assign(rows_.size(), false);
    bool first = true;
    for (const int row : rows) {
        if (row < 0 || row >= static_cast<int>(rows_.size())) {
            continue;
        }
        // In a single list, rows out of range are skipped before the first kept row, so the first
        // valid row wins.
        if (selection_ == Selection::kSingle && !first) {
            break;
        }
        selected_[static_cast<std::size_t>(row)] = true;
        if (first) {
            // The first kept row becomes the current row and the anchor; when no row is kept, both
            // stay where they were.
            current_ = row;
            anchor_ = row;
        }
        first = false;
    }
    Redraw();
}

std::vector<int> ListCtrl::SelectedRows() const {
    std::vector<int> rows;
    for (std::size_t row = 0; row < selected_.size(); ++row) {
        if (selected_[row]) {
            rows.push_back(static_cast<int>(row));
        }
    }
    return rows;
}

int ListCtrl::SelectedRow() const {
    const auto found = std::find(selected_.begin(), selected_.end(), true);
    return found == selected_.end() ? -1 : static_cast<int>(found - selected_.begin());
}

void ListCtrl::SelectOnly(int row) {
    // An out-of-range row leaves nothing selected and keeps the current row and the anchor as they
    // were.
    selected_.assign(rows_.size(), false);
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    selected_[static_cast<std::size_t>(row)] = true;
    current_ = row;
    anchor_ = row;
}

void ListCtrl::SelectRange(int from, int to) {
    selected_.assign(rows_.size(), false);
    // With no anchor yet (-1), the range is the clicked row alone.
    if (from < 0) {
        from = to;
    }
    for (int row = std::min(from, to); row <= std::max(from, to); ++row) {
        selected_[static_cast<std::size_t>(row)] = true;
    }
    // Only the current row moves; the anchor stays put. With anchor 2, Shift to 5 selects 2..5,
    // and a later Shift to 0 selects 0..2.
    current_ = to;
}

void ListCtrl::UserChanged(const std::vector<bool>& before, int row) {
    Redraw();
    // The redraw happens in every case. Clicking the row that is already the only one selected
    // leaves the flags equal, so the listener hears nothing.
    if (before != selected_ && pickListener_) {
        pickListener_(row);
    }
}

void ListCtrl::Click(int row, KeyModifiers modifiers) {
    if (!CanEdit()) {
        return;
    }
    const std::vector<bool> before = selected_;
    const bool many = selection_ == Selection::kMany;
    // Below the rows, a single list keeps its selection and tells no one.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        if (many) {
            selected_.assign(rows_.size(), false);
            UserChanged(before, -1);
        }
        return;
    }
    if (many && modifiers.shift) {
        SelectRange(anchor_, row);
    } else if (many && modifiers.ctrl) {
        // Ctrl toggles this row alone, and the row becomes the current row and the anchor for a
        // later Shift range.
        selected_[static_cast<std::size_t>(row)] = !selected_[static_cast<std::size_t>(row)];
        current_ = row;
        anchor_ = row;
    } else {
        SelectOnly(row);
    }
    UserChanged(before, row);
}

bool ListCtrl::KeyPress(ControlKeyCode key, KeyModifiers modifiers, int pageRows) {
    if (!CanEdit() || rows_.empty()) {
        return false;
    }
    const int last = static_cast<int>(rows_.size()) - 1;
    // At least one row per page, so a view that reports 0 rows still moves.
    const int page = std::max(1, pageRows);
    // With no current row, keys move from row 0. For example, Up gives -1, which is clamped to 0.
    const int from = current_ < 0 ? 0 : current_;
    int to = from;
    switch (key) {
        case ControlKeyCode::kUp:
            to = from - 1;
            break;
        case ControlKeyCode::kDown:
            // Down with no current row selects row 0 itself rather than row 1.
            to = current_ < 0 ? 0 : from + 1;
            break;
        case ControlKeyCode::kPageUp:
            to = from - page;
            break;
        case ControlKeyCode::kPageDown:
            to = from + page;
            break;
        case ControlKeyCode::kHome:
            to = 0;
            break;
        case ControlKeyCode::kEnd:
            to = last;
            break;
        case ControlKeyCode::kSpace:
            if (selection_ != Selection::kMany || !modifiers.ctrl) {
                return false;
            }
            // Click takes its own copy of the flags and tells the listener, so the key returns
            // straight away.
            Click(from, {.ctrl = true});
            return true;
        default:
            return false;
    }
    // For example, with 10 rows, current row 8 and a page of 5, Page Down gives 13, which is
    // clamped to row 9.
    to = std::clamp(to, 0, last);
    const std::vector<bool> before = selected_;
    if (selection_ == Selection::kMany && modifiers.shift) {
        SelectRange(anchor_, to);
    } else {
        SelectOnly(to);
    }
    UserChanged(before, to);
    return true;
}

}  // namespace tonarch
