/*
 * Puts a list of one object kind into a popup and turns the user's row choices into picks that the
 * popup's requester accepts or refuses. The popup keeps the current object and asks the optional
 * ItemListView to redraw or reselect rows, so the logic also works before a window is attached. A
 * row the user selects is either posted through the view or applied at once, and ApplyPick checks
 * it against the list as it is at that later moment.
 */
#include "controls/dialogs/NameSelection.h"

#include "controls/WaitCursor.h"

namespace tonarch {

NameSelectionPopupBase::NameSelectionPopupBase(std::string name, int kind, ControlListener* parent,
                                               ObjectNameSource& source)
    : ResizingPopup(std::move(name), false, parent, "Selection.htm"), list_(kind, source) {
    SetTooltipId(kPopupTooltip);
}

void NameSelectionPopupBase::Open(PopupListener* requester, const std::string& title) {
    // Filling waits for the first real opening, since a null requester only hides the popup. Later
    // openings reuse the filled list.
    if (requester != nullptr && !list_.Filled()) {
        ControlWaitCursor wait;
        list_.Fill();
        ShowRows();
    }
    ResizingPopup::Open(requester, title);
}

void NameSelectionPopupBase::ShowRows() {
    if (listView_ != nullptr) {
        listView_->RowsChanged();
        listView_->SelectRow(list_.CurrentRow());
    }
}

// The key is stored even when the object is not listed, so it gets highlighted once a filter or
// rebuild lists it.
void NameSelectionPopupBase::SetSelection(std::int32_t simmId, std::int32_t number) {
    list_.SetCurrent(ItemListModel::KeyOf(simmId, number));
    if (listView_ != nullptr) {
        listView_->SelectRow(list_.CurrentRow());
    }
}

void NameSelectionPopupBase::SetUserOnly(bool userOnly) {
    // Redraws only when the flag actually changed, which is also the only time the model rebuilt.
    if (list_.SetUserOnly(userOnly)) {
        ControlWaitCursor wait;
        ShowRows();
    }
}

void NameSelectionPopupBase::SetFilter(const std::string& text) {
    if (list_.SetFilter(text)) {
        ShowRows();
    }
}

void NameSelectionPopupBase::SortBy(int column) {
    ControlWaitCursor wait;
    list_.SortBy(column);
    ShowRows();
}

// Rows beyond the list are ignored, and so is a reselection of the current object, which would ask
// the holder again for nothing.
void NameSelectionPopupBase::OnRowSelected(std::size_t row) {
    if (row >= list_.Rows().size()) {
        return;
    }
    const ItemListModel::Key key = list_.Rows()[row];
    if (static_cast<std::int64_t>(key) == list_.Current()) {
        return;
    }
    if (listView_ != nullptr) {
        listView_->PostPick(key);
    } else {
        ApplyPick(key);
    }
}

bool NameSelectionPopupBase::ApplyPick(ItemListModel::Key key) {
    // The filter may have changed since the pick was posted.
    bool taken = false;
    // With no requester the pick is taken unasked.
    if (list_.Contains(key)) {
        taken = Requester() == nullptr || Requester()->OnSelect(Kind(), ItemListModel::SimmOf(key),
                                                                ItemListModel::NumberOf(key));
    }
    if (taken) {
        list_.SetCurrent(key);
    }
    // Runs whether or not the pick was taken, so a refusal moves the highlight back to the old
    // row.
    ReselectCurrent();
    return taken;
}

void NameSelectionPopupBase::ReselectCurrent() {
    if (listView_ != nullptr) {
        listView_->SelectRow(list_.CurrentRow());
    }
}

}  // namespace tonarch
