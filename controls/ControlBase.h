#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/parameters/DependencySets.h"
#include "catalogue/parameters/Parameter.h"
#include "controls/ContextMenu.h"
#include "controls/ControlListener.h"
#include "controls/ControlNotification.h"

namespace tonarch {

// Edits a long tooltip for the user ("Edit Tooltip..."); the windows install a dialog, tests a
// script. Returns false when the user cancelled.
class TooltipEditor {
public:
    virtual ~TooltipEditor() = default;
    virtual bool Edit(std::string& text) = 0;
};
void SetTooltipEditor(TooltipEditor* editor);
TooltipEditor* CurrentTooltipEditor();

// The logic every control shares, without pixels: the bound records (the first is the
// control's own value), the dependency set, the display format, the tooltip, the commit of a
// user change through the owner, the context menu and "Default Value". A view (a widget) draws
// the control and hands it the user's input; it hears back through the redraw and command
// hooks.
class ControlBase : public ControlNotification {
public:
    explicit ControlBase(ControlListener& listener) : listener_(listener) {}
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    // Dependency handling: a change of a number in the dependency set (or of every parameter)
    // makes the control read its other records again.
    void OnParameterChanged(const Parameter& changed) override;
    virtual int GetFormat() const { return format_; }
    // A display format that depends on the module (the channel's, with or without a B side).
    void SetFormat(int format) { format_ = format; }
    // No objection.
    virtual bool OnParameterEditing(const Parameter& parameter) {
        (void)parameter;
        return true;
    }
    virtual void OnModuleDataChanged() {}
    virtual void Redraw();
    virtual void OnInitContextMenu(std::vector<ContextMenuItem>& items) { (void)items; }
    // "Edit Tooltip..." and "Default Value".
    virtual void OnContextCommand(int command);
    virtual std::string GetTooltipText() const;

    // Records are appended in order; the dependency set and records belong to others.
    void Bind(const DependencySet* dependencies, int format, std::vector<Parameter*> records);
    void BindOne(const DependencySet* dependencies, int format, Parameter& record);
    // key 0: the control's own address.
    void Register(int tooltipId, ControlKey key = 0);

    ControlListener& Listener() const { return listener_; }
    std::size_t BoundCount() const { return parameters_.size(); }
    // The record at index; none (logged) for an index the control does not have.
    Parameter* GetBound(std::size_t index) const;
    // The first record, or none, silently: a control used before it is bound.
    Parameter* Own() const { return parameters_.empty() ? nullptr : parameters_.front(); }
    const DependencySet* Dependencies() const { return dependencies_; }
    ControlKey Key() const { return key_ != 0 ? key_ : reinterpret_cast<ControlKey>(this); }
    int TooltipId() const { return tooltipId_; }

    // The window's own enabled state; editing also needs the owner's.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabledSelf() const { return enabled_; }
    // An editor's own rule on top (the controller and effects variants: a controller the
    // module lacks, an effect the algorithm does not use).
    void SetEnablingRule(std::function<bool()> rule) { enablingRule_ = std::move(rule); }
    bool CanEdit() const {
        return enabled_ && listener_.IsEnabled() && (!enablingRule_ || enablingRule_());
    }

    // The window text; the accessible name drops the mnemonic marks.
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string& Caption() const { return caption_; }
    // The caption without its mnemonic, or the name given for a control that shows a picture.
    std::string AccessibleName() const;
    void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }

    // The first record's value under the control's display format.
    std::string ValueText(std::int32_t value) const;

    // A user change: the value goes into the first record (the old one kept as previous) and
    // the owner is asked to edit; a refusal puts the old value back. The parent hears of the
    // change either way. False when there is no record or the edit was refused.
    bool Commit(std::int32_t value);
    // The parent window hears of a user action (a button click, a committed change).
    void SendCommand();

    // The context menu of a menu resource as this control shows it; empty (nothing shown)
    // unless long tooltips are chosen.
    std::vector<ContextMenuItem> ContextMenu(int menu);
    // Every bound record back to its default value, as one undo step when there are several.
    void ResetToDefaults();

    void SetRedrawHook(std::function<void()> hook) { redrawHook_ = std::move(hook); }
    void SetCommandHook(std::function<void(ControlBase&)> hook) { commandHook_ = std::move(hook); }

protected:
    // Whether this control shows changed, and what to take from it: the kinds that show a
    // value take their own record's value when it differs.
    bool TakeOwnValue(const Parameter& changed);

private:
    ControlListener& listener_;
    std::vector<Parameter*> parameters_;
    const DependencySet* dependencies_ = nullptr;
    int format_ = 0;
    ControlKey key_ = 0;
    int tooltipId_ = 0;
    bool enabled_ = true;
    std::string caption_;
    std::string accessibleName_;
    std::function<bool()> enablingRule_;
    std::function<void()> redrawHook_;
    std::function<void(ControlBase&)> commandHook_;
};

}  // namespace tonarch
