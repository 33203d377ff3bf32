/*
 * Keeps an owner's registries in ordered maps: controls by key, controls by bound record number,
 * and the records the owner holds itself. Emplace keeps the first entry for a key. The broadcast
 * methods walk a snapshot of the controls in key order, so registering during a broadcast does not
 * disturb the loop. A control added that way is not told of that broadcast.
 */
#include "controls/ControlListener.h"

#include <vector>

#include "controls/ControlBase.h"

namespace tonarch {

namespace {

// A control may register more while it is told (a popup creating its controls): the loop runs
// over a copy.
std::vector<ControlBase*> Snapshot(const std::map<ControlKey, ControlBase*>& controls) {
    std::vector<ControlBase*> list;
    // The pointers come out in ascending key order, which is the order every broadcast uses.
    list.reserve(controls.size());
    for (const auto& [key, control] : controls) {
        list.push_back(control);
    }
    return list;
}

}  // namespace

void ControlListener::RegisterControl(ControlBase& control) {
    controls_.emplace(control.Key(), &control);
    // The by-number registry is filled from the records bound at this moment; records bound later
    // are not found by ControlForNumber.
    for (std::size_t i = 0; i < control.BoundCount(); ++i) {
        if (Parameter* record = control.GetBound(i)) {
            controlsByNumber_.emplace(record->number, &control);
        }
    }
}

void ControlListener::UnregisterControl(const ControlBase& control) {
    // Drops every entry pointing at this control from both registries, whatever key or number it
    // sits under.
    std::erase_if(controls_, [&control](const auto& entry) { return entry.second == &control; });
    std::erase_if(controlsByNumber_,
                  [&control](const auto& entry) { return entry.second == &control; });
}

void ControlListener::RegisterParameter(Parameter& parameter) {
    ownParameters_.emplace(parameter.number, &parameter);
}

ControlBase* ControlListener::FindControl(ControlKey key) const {
    const auto found = controls_.find(key);
    return found == controls_.end() ? nullptr : found->second;
}

ControlBase* ControlListener::ControlForNumber(std::int32_t number) const {
    const auto found = controlsByNumber_.find(number);
    return found == controlsByNumber_.end() ? nullptr : found->second;
}

Parameter* ControlListener::OwnParameter(std::int32_t number) const {
    const auto found = ownParameters_.find(number);
    return found == ownParameters_.end() ? nullptr : found->second;
}

void ControlListener::NotifyControls(const Parameter& changed) {
    for (ControlBase* control : Snapshot(controls_)) {
        control->OnParameterChanged(changed);
    }
}

bool ControlListener::AskControlsEditing(const Parameter& parameter) {
    // Stops at the first refusal, so the controls after it are not asked.
    for (ControlBase* control : Snapshot(controls_)) {
        if (!control->OnParameterEditing(parameter)) {
            return false;
        }
    }
    return true;
}

void ControlListener::NotifyModuleDataChanged() {
    for (ControlBase* control : Snapshot(controls_)) {
        control->OnModuleDataChanged();
    }
}

void ControlListener::RefreshControls() {
    for (ControlBase* control : Snapshot(controls_)) {
        control->Refresh();
    }
}

void ControlListener::StopControls() {
    for (ControlBase* control : Snapshot(controls_)) {
        control->Stop();
    }
}

}  // namespace tonarch
