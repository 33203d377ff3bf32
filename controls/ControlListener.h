#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

class ControlBase;
class ControlNotification;
class MidiPort;
class Proteus;

// What identifies a control's window in its owner's registry; the address of the control
// unless its view gives another.
using ControlKey = std::uintptr_t;

// The owner of controls: a dialog, a popup or the main panel. A control asks it to read, range
// or send its record; the owner answers from what it holds or passes the request on up a chain
// that ends at the main panel or at a dialog marked top-level, which talks to the module
// object. Changes come down the other way, to every registered control. User-interface thread
// only.
class ControlListener {
public:
    virtual ~ControlListener() = default;

    virtual bool ParameterRequest(Parameter& parameter) = 0;
    virtual bool ParameterRequestWithMinMax(Parameter& parameter) = 0;
    virtual bool ParameterEdit(Parameter& parameter) = 0;
    virtual std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) = 0;
    virtual Parameter* GetParameter(std::int32_t number) = 0;
    virtual Proteus* GetProteus() = 0;
    virtual MidiPort* GetAltPort() = 0;
    // Whether controls may be used for editing (false while no module is connected).
    virtual bool IsEnabled() = 0;
    virtual void AddPopup(const std::string& name, ControlNotification* popup) = 0;
    virtual ControlNotification* FindPopup(const std::string& name) = 0;
    virtual void RemovePopup(const std::string& name) = 0;
    // Takes back the last undo step without keeping it for redo; only the preset editor does.
    virtual void TakeBackLastEdit() {}
    // A slider of this owner is being dragged; only editors that show live values care.
    virtual void OnTrackingValue(Parameter& parameter, std::int32_t value) {
        (void)parameter;
        (void)value;
    }

    // An existing key keeps its first control; each bound number goes to the first control that
    // registers it.
    void RegisterControl(ControlBase& control);
    // A control that goes before its owner (a dialog closing under the main panel).
    void UnregisterControl(const ControlBase& control);
    // A record the owner holds itself (buttons, local copies); the first of a number wins.
    void RegisterParameter(Parameter& parameter);

    ControlBase* FindControl(ControlKey key) const;
    ControlBase* ControlForNumber(std::int32_t number) const;
    Parameter* OwnParameter(std::int32_t number) const;
    const std::map<ControlKey, ControlBase*>& Controls() const { return controls_; }

    // Every registered control in registry order.
    void NotifyControls(const Parameter& changed);
    // The first control that objects refuses the edit.
    bool AskControlsEditing(const Parameter& parameter);
    void NotifyModuleDataChanged();
    void RefreshControls();
    void StopControls();

private:
    std::map<ControlKey, ControlBase*> controls_;
    std::map<std::int32_t, ControlBase*> controlsByNumber_;
    std::map<std::int32_t, Parameter*> ownParameters_;
};

}  // namespace tonarch
