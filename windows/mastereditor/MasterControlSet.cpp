/*
 * Builds, binds and registers one control per table row, in group and row order. It keeps the
 * controls reachable both in that order and by item number, and the destructor stops and
 * unregisters each one. Enable and SetFormat change a control and redraw it at once. SetShown only
 * records the item in a hidden set, which IsShown reports for the window's layout.
 */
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
            std::unique_ptr<ControlBase> control =
                MakeTableControl(row.kind, ControlFamily::kMaster, owner_, row.popup, kinds);
            // kinds is copied into order_ and byItem_ only after Bind, so both copies hold
            // whatever MakeTableControl and SetUpTableControl set in it.
            Bind(row, *control, kinds);
            owner_.RegisterControl(*control);
            order_.push_back(kinds);
            // With a repeated item number, byItem_ keeps the last row's control while order_ keeps
            // both.
            byItem_[row.item] = kinds;
            // controls_ owns the controls; the copies in order_ and byItem_ point into them and
            // stay valid only while this set lives.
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

void MasterControlSet::Bind(const MasterControlRow& row, ControlBase& control,
                            MasterControl& kinds) {
    std::vector<Parameter*> records;
    // The window's own parameter wins. Otherwise a nonzero record is looked up in the module, and
    // record 0, as the popup switch rows have, binds no record at all.
    if (Parameter* own = owner_.OwnParameter(row.record); own != nullptr) {
        records.push_back(own);
    } else if (row.record != 0) {
        records.push_back(&proteus_.FindParameter(row.record));
    }
    control.Bind(&proteus_.MasterDependencies(), row.format, std::move(records));
    // The traditional wording is chosen once, as the window is built.
    const ValueNameList names =
        row.tradNames.has_value() && GetConfigurations().GetBool(ConfigOption::UseTradNames)
            ? *row.tradNames
            : row.names;
    SetUpTableControl({.kind = row.kind,
                       .caption = row.caption,
                       .tooltip = row.tooltip,
                       .names = &proteus_.ValueNames(names),
                       .pictures = row.pictures,
                       .objectKind = row.objectKind,
                       .popup = row.popup,
                       .popupCaption = row.popupCaption,
                       .showRom = false},
                      kinds);
}

// Returns null for an unknown item, whereas Made throws std::out_of_range through map::at.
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
        // Hiding is bookkeeping only: the control is neither disabled nor redrawn here.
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
