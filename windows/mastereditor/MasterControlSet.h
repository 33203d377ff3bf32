#pragma once

#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "windows/mastereditor/MasterControls.h"

namespace tonarch {

class ButtonCtrl;
class ControlBase;
class ControlListener;
class EditCtrl;
class MenuCtrl;
class PopupSwitchCtrl;
class Proteus;
class SelectCtrl;
class SwitchCtrl;
class TrackerCtrl;

// A control a master window made, with what kind it is: each pointer is set for the kinds the
// control is, so that the window places its widget over the right kind without asking.
struct MasterControl : ControlKinds {
    const MasterControlRow* row = nullptr;
};

// The controls of a master window made from its table and registered with the window: each
// bound to the module's record (or the window's own, for its buttons) with the master
// dependencies, the lists with a traditional wording taken as the option UseTradNames says when
// they are made.
class MasterControlSet {
public:
    MasterControlSet(ControlListener& owner, Proteus& proteus,
                     std::span<const MasterControlGroup> groups);
    ~MasterControlSet();
    MasterControlSet(const MasterControlSet&) = delete;
    MasterControlSet& operator=(const MasterControlSet&) = delete;

    // None for an item the window does not have.
    const MasterControl* Find(int item) const;
    const MasterControl& Made(int item) const { return byItem_.at(item); }
    ControlBase* Control(int item) const;
    const std::vector<MasterControl>& InOrder() const { return order_; }

    void Enable(int item, bool enabled);
    void SetShown(int item, bool shown);
    bool IsShown(int item) const { return hidden_.count(item) == 0; }
    void SetFormat(int item, int format);

private:
    void Bind(const MasterControlRow& row, ControlBase& control, MasterControl& kinds);

    ControlListener& owner_;
    Proteus& proteus_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::vector<MasterControl> order_;
    std::map<int, MasterControl> byItem_;
    std::set<int> hidden_;
};

}  // namespace tonarch
