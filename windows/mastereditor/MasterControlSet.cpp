#include "windows/mastereditor/MasterControlSet.h"

#include "controls/ControlListener.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "services/ConfigurationOptions.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"

namespace tonarch {

MasterControlSet::MasterControlSet(ControlListener& owner, Proteus& proteus,
                                   std::span<const MasterControlGroup> groups)
    : owner_(owner), proteus_(proteus) {
    for (const MasterControlGroup& group : groups) {
        for (const MasterControlRow& row : group.rows) {
            MasterControl kinds;
            kinds.row = &row;
            std::unique_ptr<ControlBase> control = Make(row, kinds);
            kinds.control = control.get();
            Bind(row, *control, kinds);
            owner_.RegisterControl(*control);
            order_.push_back(kinds);
            byItem_[row.item] = kinds;
            controls_.push_back(std::move(control));
        }
    }
}

MasterControlSet::~MasterControlSet() {
    for (const auto& control : controls_) {
        control->Stop();
        owner_.UnregisterControl(*control);
    }
}

std::unique_ptr<ControlBase> MasterControlSet::Make(const MasterControlRow& row,
                                                    MasterControl& kinds) {
    const auto slider = [&kinds](std::unique_ptr<TrackerCtrl> made) {
        kinds.tracker = made.get();
        return made;
    };
    const auto menu = [&kinds](std::unique_ptr<MenuCtrl> made) {
        kinds.menu = made.get();
        return made;
    };
    switch (row.kind) {
        case MasterClass::kTracker:
            return slider(std::make_unique<TrackerCtrl>(owner_));
        case MasterClass::kFxTracker:
            return slider(std::make_unique<MasterFXTrackerCtrl>(owner_));
        case MasterClass::kMenu:
            return menu(std::make_unique<MenuCtrl>(owner_));
        case MasterClass::kFxMenu:
        case MasterClass::kFxMenuWithOther:
            return menu(std::make_unique<MasterFXMenuCtrl>(owner_));
        case MasterClass::kLitButton: {
            auto lamp = std::make_unique<LitButtonCtrl>(owner_);
            kinds.toggle = lamp.get();
            kinds.button = lamp.get();
            return lamp;
        }
        case MasterClass::kPopupSwitch: {
            auto popupSwitch = std::make_unique<PopupSwitchCtrl>(owner_, std::string(row.popup));
            kinds.popupSwitch = popupSwitch.get();
            kinds.toggle = popupSwitch.get();
            kinds.button = popupSwitch.get();
            return popupSwitch;
        }
        case MasterClass::kButton: {
            auto button = std::make_unique<ButtonCtrl>(owner_);
            kinds.button = button.get();
            return button;
        }
        case MasterClass::kSelect: {
            auto selector = std::make_unique<SelectCtrl>(owner_);
            kinds.selector = selector.get();
            return selector;
        }
        case MasterClass::kNumericEdit: {
            auto field = std::make_unique<EditCtrl>(owner_, true);
            kinds.field = field.get();
            return field;
        }
    }
    return nullptr;
}

void MasterControlSet::Bind(const MasterControlRow& row, ControlBase& control,
                            MasterControl& kinds) {
    std::vector<Parameter*> records;
    if (Parameter* own = owner_.OwnParameter(row.record); own != nullptr) {
        records.push_back(own);
    } else if (row.record != 0) {
        records.push_back(&proteus_.FindParameter(row.record));
    }
    control.Bind(&proteus_.MasterDependencies(), row.format, std::move(records));
    control.SetCaption(std::string(row.caption));
    // The traditional wording is chosen once, as the window is built.
    const ValueNameList names =
        row.tradNames.has_value() && GetConfigurations().GetBool(ConfigOption::UseTradNames)
            ? *row.tradNames
            : row.names;
    switch (row.kind) {
        case MasterClass::kTracker:
        case MasterClass::kFxTracker:
            // A drag is one step of the history, so that one Undo takes the whole drag back.
            kinds.tracker->Setup(
                row.tooltip,
                {.ticks = true, .tickLength = 4, .undoGrouping = true, .liveTracking = false});
            break;
        case MasterClass::kMenu:
        case MasterClass::kFxMenu:
            kinds.menu->Setup(MenuCtrl::kPlain, &proteus_.ValueNames(names), row.tooltip);
            kinds.menu->SetPictures(row.pictures);
            break;
        case MasterClass::kFxMenuWithOther:
            kinds.menu->Setup(MenuCtrl::kWithOther, &proteus_.ValueNames(names), row.tooltip);
            break;
        case MasterClass::kSelect:
            kinds.selector->Setup(row.objectKind, false, false, std::string(row.popup),
                                  StringText(row.popupCaption), row.tooltip,
                                  std::string(row.caption));
            break;
        default:
            control.Register(row.tooltip);
            break;
    }
}

const MasterControl* MasterControlSet::Find(int item) const {
    const auto found = byItem_.find(item);
    return found == byItem_.end() ? nullptr : &found->second;
}

ControlBase* MasterControlSet::Control(int item) const {
    const MasterControl* made = Find(item);
    return made == nullptr ? nullptr : made->control;
}

void MasterControlSet::Enable(int item, bool enabled) {
    if (ControlBase* control = Control(item)) {
        control->SetEnabled(enabled);
        control->Redraw();
    }
}

void MasterControlSet::SetShown(int item, bool shown) {
    if (shown) {
        hidden_.erase(item);
    } else {
        hidden_.insert(item);
    }
}

void MasterControlSet::SetFormat(int item, int format) {
    if (ControlBase* control = Control(item)) {
        control->SetFormat(format);
        control->Redraw();
    }
}

}  // namespace tonarch
