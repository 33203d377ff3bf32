/*
 * Builds a value picker's menu from its record's range and a name table, and commits the item the
 * user chooses. Named values outside the range are left out, and for LAYER_SELECT the all-layers
 * value is left out while EDIT_ALL_LAYERS is off. In kWithOther mode an "Other..." item is added
 * when GetOtherRange finds unnamed values at one end of the range. Choosing it runs the installed
 * dialog on a copy of the EDIT_TRACKER system record, set to that range, and commits the clamped
 * answer.
 */
#include "controls/kinds/MenuCtrl.h"

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/SystemParameters.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

// The dialog shared by every picker. While it is null, choosing "Other..." does nothing.
OtherValueDialog* otherValueDialog = nullptr;

// The LAYER_SELECT value that is dropped from the menu while EDIT_ALL_LAYERS is 0 or missing.
constexpr std::int32_t kAllLayers = -1;

}  // namespace

void SetOtherValueDialog(OtherValueDialog* dialog) {
    otherValueDialog = dialog;
}

void MenuCtrl::Setup(int mode, const ValueNameTable* names, int tooltipId) {
    mode_ = mode;
    names_ = names;
    Register(tooltipId, Key());
}

bool MenuCtrl::ReaderFriendly() {
    return GetConfigurations().GetBool(ConfigOption::ReaderFriendly);
}

std::vector<std::pair<std::int32_t, std::string>> MenuCtrl::NamedValues() {
    std::vector<std::pair<std::int32_t, std::string>> named;
    const Parameter* own = Own();
    if (own == nullptr || names_ == nullptr) {
        return named;
    }
    bool withoutAllLayers = false;
    if (own->number == LAYER_SELECT) {
        // "All layers" is no choice while the module edits one layer at a time.
        const Parameter* allLayers = Listener().GetParameter(EDIT_ALL_LAYERS);
        // A missing EDIT_ALL_LAYERS record counts as off.
        withoutAllLayers = allLayers == nullptr || allLayers->value == 0;
    }
    for (const auto& [value, name] : names_->names) {
        if (value < own->minimum || value > own->maximum) {
            continue;
        }
        if (withoutAllLayers && value == kAllLayers) {
            continue;
        }
        named.emplace_back(value, name);
    }
    return named;
}

std::vector<MenuCtrlItem> MenuCtrl::Items() {
    std::vector<MenuCtrlItem> items;
    const Parameter* own = Own();
    if (own == nullptr) {
        return items;
    }
    bool namedCurrent = false;
    for (const auto& [value, name] : NamedValues()) {
        MenuCtrlItem item;
        item.value = value;
        item.text = name;
        item.checked = value == own->value;
        item.picture = PictureOf(value);
        // When no named item matches the current value, "Other..." is the checked item.
        namedCurrent = namedCurrent || item.checked;
        // The items at index 16, 32 and so on start a new column; the first item never does.
        item.columnBreak = !items.empty() && items.size() % kItemsPerColumn == 0;
        items.push_back(std::move(item));
    }
    if (mode_ == kWithOther && GetOtherRange()) {
        MenuCtrlItem other;
        // The value of "Other..." is only the current one; Choose goes by the other flag and asks
        // the dialog.
        other.value = own->value;
        other.text = "Other...";
        other.checked = !namedCurrent;
        other.other = true;
        other.columnBreak = !items.empty() && items.size() % kItemsPerColumn == 0;
        items.push_back(std::move(other));
    }
    return items;
}

std::optional<OtherRange> MenuCtrl::GetOtherRange() const {
    const Parameter* own = Own();
    if (own == nullptr || own->minimum > own->maximum) {
        return std::nullopt;
    }
    OtherRange range{own->minimum, own->maximum, 0};
    // NamedValues is not const but only reads, so a const_cast lets this const method call it.
    const auto named = const_cast<MenuCtrl*>(this)->NamedValues();
    if (!named.empty()) {
        const std::int32_t lowest = named.front().first;
        const std::int32_t highest = named.back().first;
        // Names are taken to sit at one end of the range. For example, in 0..127 names 0..3 leave
        // 4..127, and names 100..127 leave 0..99.
        if (lowest == own->minimum) {
            range.minimum = highest + 1;
        } else {
            range.maximum = lowest - 1;
        }
    }
    // Names that cover the whole range leave no range, and with no names the whole record range is
    // offered.
    if (range.minimum > range.maximum) {
        return std::nullopt;
    }
    // For example, a current value of 2 with a range of 4..127 starts the slider at 4.
    range.start = std::clamp(own->value, range.minimum, range.maximum);
    return range;
}

void MenuCtrl::Choose(const MenuCtrlItem& item) {
    Parameter* own = Own();
    if (own == nullptr) {
        return;
    }
    if (!item.other) {
        // Choosing the value the record already holds commits nothing.
        if (item.value != own->value) {
            Commit(item.value);
        }
        return;
    }
    const std::optional<OtherRange> range = GetOtherRange();
    if (!range || otherValueDialog == nullptr) {
        return;
    }
    // A local copy of the system record carries the range and the start value into the dialog,
    // which edits it.
    Parameter editTracker = SystemParameter(EDIT_TRACKER);
    editTracker.minimum = range->minimum;
    editTracker.maximum = range->maximum;
    editTracker.value = range->start;
    editTracker.defaultValue = range->start;
    if (const auto chosen = otherValueDialog->Run(editTracker, StripMnemonic(Caption()))) {
        // The answer is clamped again, so a value from the dialog outside the range still lands
        // inside it.
        const std::int32_t value = std::clamp(*chosen, range->minimum, range->maximum);
        if (value != own->value) {
            Commit(value);
        }
    }
}

std::string MenuCtrl::ShownText() const {
    const Parameter* own = Own();
    if (own == nullptr) {
        return {};
    }
    if (names_ != nullptr) {
        const auto found = names_->names.find(own->value);
        if (found != names_->names.end()) {
            return found->second;
        }
    }
    return ValueText(own->value);
}

std::optional<MenuPicture> MenuCtrl::PictureOf(std::int32_t value) const {
    const int index = MenuPictureIndex(pictures_, value);
    // A value without a picture, or a picker with kNone, gets no picture.
    if (index < 0) {
        return std::nullopt;
    }
    return MenuPicture{pictures_, index};
}

std::optional<MenuPicture> MenuCtrl::ShownPicture() const {
    const Parameter* own = Own();
    return own != nullptr ? PictureOf(own->value) : std::nullopt;
}

void MenuCtrl::OnParameterChanged(const Parameter& changed) {
    if (TakeOwnValue(changed)) {
        Redraw();
        return;
    }
    // A change to a record in Dependencies(), or the all-records signal, can alter the text or the
    // items, so redraw; the base class still sees the change.
    if (Dependencies() != nullptr &&
        (changed.number == kEveryParameterChanged || Dependencies()->count(changed.number))) {
        Redraw();
    }
    ControlBase::OnParameterChanged(changed);
}

}  // namespace tonarch
