#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/dialogs/ItemListModel.h"
#include "controls/dialogs/Popup.h"

namespace tonarch {

// What the name list's window does for the popup's logic.
class ItemListView {
public:
    virtual ~ItemListView() = default;
    // The rows changed: show them again.
    virtual void RowsChanged() = 0;
    // Selects and shows the row (or selects none), without that being taken as the user's pick.
    virtual void SelectRow(std::optional<std::size_t> row) = 0;
    // Hands the pick of key back to the popup later, once the list's own selection handling has
    // finished (the window posts it to itself).
    virtual void PostPick(ItemListModel::Key key) = 0;
};

// The shared popup that lists the objects of one kind for the selectors: the filter, the list
// and the user's pick, which the selector holding the popup accepts or refuses.
class NameSelectionPopupBase : public ResizingPopup {
public:
    static constexpr int kTemplate = 145;
    static constexpr int kFilterId = 1022;
    static constexpr int kListId = 1021;
    static constexpr int kPopupTooltip = 20540;
    static constexpr int kFilterTooltip = 20541;
    static constexpr int kListTooltip = 20542;

    NameSelectionPopupBase(std::string name, int kind, ControlListener* parent,
                           ObjectNameSource& source);

    void SetListView(ItemListView* view) { listView_ = view; }
    ItemListModel& List() { return list_; }
    int Kind() const { return list_.Kind(); }

    // The first opening fills the list.
    void Open(PopupListener* requester, const std::string& title) override;
    void SetSelection(std::int32_t simmId, std::int32_t number);
    void SetUserOnly(bool userOnly);
    void SetFilter(const std::string& text);
    void SortBy(int column);

    // The user selected row in the list (not the program): posted as a pick unless it is the
    // current object already.
    void OnRowSelected(std::size_t row);
    // The posted pick: the holder is asked; a refusal (or an item a rebuild removed) puts the
    // highlight back on the current row. True when the pick was taken.
    bool ApplyPick(ItemListModel::Key key);
    // A click on the list puts the highlight back on the current row.
    void ReselectCurrent();

protected:
    DesignSize DesignUnits() const override { return {200, 220}; }
    // The list may grow to the height of the work area.
    int HeightLimit(const DesignSize& design, const DesignMetrics& metrics) const override {
        (void)design;
        return metrics.workAreaHeight;
    }

private:
    void ShowRows();

    ItemListModel list_;
    ItemListView* listView_ = nullptr;
};

}  // namespace tonarch
