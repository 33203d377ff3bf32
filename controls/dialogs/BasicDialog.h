#pragma once

#include <string>

#include "controls/ControlListener.h"

namespace tonarch {

// The routing of every dialog and popup: a top-level dialog reads and edits through the module
// object itself, any other passes its controls' requests to the window that created it. A
// broken link is logged and answered with false, none or an empty text.
class BasicDialog : public ControlListener {
public:
    BasicDialog(std::string title, bool topLevel, ControlListener* parent,
                std::string helpTopic = {})
        : title_(std::move(title)),
          helpTopic_(std::move(helpTopic)),
          parent_(parent),
          topLevel_(topLevel) {}

    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override;
    Parameter* GetParameter(std::int32_t number) override;
    Proteus* GetProteus() override;
    MidiPort* GetAltPort() override;
    bool IsEnabled() override;
    void AddPopup(const std::string& name, ControlNotification* popup) override;
    ControlNotification* FindPopup(const std::string& name) override;
    void RemovePopup(const std::string& name) override;

    // A change from the module: passed to every registered control unless the dialog is modal;
    // the reload notifier also runs the dialog's own reload step.
    virtual void DistributeChange(const Parameter& changed);
    virtual void Reload() {}
    // The owner asks before a guarded edit (the channel, its preset): the dialog's controls may
    // refuse; a dialog with rules of its own adds them.
    virtual bool OnOwnerEditing(const Parameter& parameter) {
        return AskControlsEditing(parameter);
    }
    // The owner refreshes its controls (at each connection): the dialog's follow.
    virtual void OnOwnerRefresh() { RefreshControls(); }

    const std::string& Title() const { return title_; }
    const std::string& HelpTopic() const { return helpTopic_; }
    ControlListener* Parent() const { return parent_; }
    bool IsTopLevel() const { return topLevel_; }
    void SetModal(bool modal) { modal_ = modal; }
    bool IsModal() const { return modal_; }
    // The dialog's own tooltip, for windows that have no control of their own.
    void SetTooltipId(int id) { tooltipId_ = id; }
    int TooltipId() const { return tooltipId_; }

private:
    std::string title_;
    std::string helpTopic_;
    ControlListener* parent_;
    bool topLevel_;
    bool modal_ = false;
    int tooltipId_ = 0;
};

}  // namespace tonarch
