#pragma once

#include "controls/ControlBase.h"
#include "controls/dialogs/BasicDialog.h"

namespace tonarch {

// A dialog's place among its owner's controls: what the owner tells its controls (changes,
// refresh, stop, the question before a guarded edit) reaches the dialog's controls too.
class DialogRelay : public ControlBase {
public:
    DialogRelay(ControlListener& owner, BasicDialog& dialog)
        : ControlBase(owner), dialog_(dialog) {}

    void OnParameterChanged(const Parameter& changed) override {
        dialog_.DistributeChange(changed);
    }
    bool OnParameterEditing(const Parameter& parameter) override {
        return dialog_.OnOwnerEditing(parameter);
    }
    void OnModuleDataChanged() override { dialog_.NotifyModuleDataChanged(); }
    void Refresh() override { dialog_.OnOwnerRefresh(); }
    void Stop() override { dialog_.StopControls(); }

private:
    BasicDialog& dialog_;
};

}  // namespace tonarch
