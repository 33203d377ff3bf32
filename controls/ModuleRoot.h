#pragma once

#include <map>
#include <optional>
#include <string>

#include "catalogue/parameters/Parameter.h"
#include "controls/ControlListener.h"
#include "editors/UndoRedo.h"
#include "module/link/ProteusEvents.h"

namespace tonarch {

class MidiPort;
class Proteus;

// The end of every routing chain: reads and edits go to the module object, changes the module
// object reports go down to every registered control and popup, and the edits the user makes
// are kept for undo (a group between START_UNDO and END_UNDO is one step). The main panel
// extends it with its own buttons. It enters itself as a listener of the module object for
// its lifetime.
class ModuleRoot : public ControlListener, public ProteusEvents, private UndoOwner {
public:
    explicit ModuleRoot(Proteus& proteus, MidiPort* altPort = nullptr);
    ~ModuleRoot() override;
    ModuleRoot(const ModuleRoot&) = delete;
    ModuleRoot& operator=(const ModuleRoot&) = delete;

    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override;
    Parameter* GetParameter(std::int32_t number) override;
    Proteus* GetProteus() override { return &proteus_; }
    MidiPort* GetAltPort() override { return altPort_; }
    // While the module is connected and identified, or the system runs without one.
    bool IsEnabled() override;
    void AddPopup(const std::string& name, ControlNotification* popup) override;
    ControlNotification* FindPopup(const std::string& name) override;
    void RemovePopup(const std::string& name) override;

    bool OnParameterEditing(const Parameter& parameter) override;
    void OnParameterChanged(const Parameter& parameter) override;
    void OnModuleDataChanged() override;

    UndoRedo& History() { return history_; }
    void SetAltPort(MidiPort* port) { altPort_ = port; }
    // The popup registry by name, case-sensitive: the order Ctrl+Tab visits them in.
    const std::map<std::string, ControlNotification*>& Popups() const { return popups_; }

protected:
    // The panel's own button numbers: an answer when handled, nothing to pass the edit on.
    virtual std::optional<bool> HandleOwnNumber(Parameter& parameter) {
        (void)parameter;
        return std::nullopt;
    }
    // The Undo and Redo commands may have changed.
    void UpdateUndoState() override {}

    Parameter* OwnRecord(std::int32_t number) override;
    bool ApplyParameter(Parameter& entry) override;
    Proteus& Module() const { return proteus_; }

private:
    Proteus& proteus_;
    MidiPort* altPort_;
    std::map<std::string, ControlNotification*> popups_;
    // The markers and the slider dialog's record, which the module object does not keep.
    Parameter startUndo_;
    Parameter endUndo_;
    Parameter editTracker_;
    UndoRedo history_{*this};
    bool applyingHistory_ = false;
};

}  // namespace tonarch
