/*
 * Implements the control logic shared by every control, together with the process-wide tooltip
 * editor pointer. A control is bound to records and registered with a tooltip. Its view then calls
 * Commit for user changes and ContextMenu or OnContextCommand for the menu, while the owner calls
 * OnParameterChanged for changes coming down. Record edits go through the listener's
 * ParameterEdit, and a refused edit puts the old value back.
 */
#include "controls/ControlBase.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "module/Proteus.h"
#include "resources/GlobalResources.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// Null until SetTooltipEditor installs one; while it is null, the Edit Tooltip command does
// nothing.
TooltipEditor* tooltipEditor = nullptr;

constexpr const char* kDefaultLabel = "Change to Default";

}  // namespace

void SetTooltipEditor(TooltipEditor* editor) {
    tooltipEditor = editor;
}

TooltipEditor* CurrentTooltipEditor() {
    return tooltipEditor;
}

void ControlBase::OnParameterChanged(const Parameter& changed) {
    if (parameters_.empty() || dependencies_ == nullptr) {
        return;
    }
    // Reacts only to a number in the dependency set or to the every-parameter marker. A change of
    // the own record itself is ignored, so only the other records are read again.
    if (changed.number != kEveryParameterChanged && dependencies_->count(changed.number) == 0) {
        return;
    }
    if (changed.number == parameters_.front()->number) {
        return;
    }
    for (Parameter* record : parameters_) {
        // Skips records numbered 0 and the record that just changed. Each record the owner answers
        // for is then treated as changed itself, which goes further only if its number is in the
        // dependency set too.
        if (record->number == 0 || record->number == changed.number) {
            continue;
        }
        if (listener_.ParameterRequest(*record)) {
            // Taken as a change of that record, so that the kind shows the new value; a copy, as
            // the kind may change the record it is given.
            const Parameter reread = *record;
            OnParameterChanged(reread);
        }
    }
    Redraw();
}

bool ControlBase::TakeOwnValue(const Parameter& changed) {
    Parameter* own = Own();
    if (own == nullptr || own->number != changed.number) {
        return false;
    }
    // The previous fields are rotated only on a real difference, so a repeated notice of the same
    // value keeps the earlier previous value.
    if (own->value != changed.value || own->romId != changed.romId || own->text != changed.text) {
        own->previousValue = own->value;
        own->previousRomId = own->romId;
        own->previousText = own->text;
        own->value = changed.value;
        own->romId = changed.romId;
        own->text = changed.text;
    }
    return true;
}

void ControlBase::Redraw() {
    if (redrawHook_) {
        redrawHook_();
    }
}

void ControlBase::OnContextCommand(int command) {
    if (command == kDefaultValueCommand) {
        ResetToDefaults();
    } else if (command == kEditTooltipCommand && tooltipEditor != nullptr && tooltipId_ != 0) {
        std::string text = ControlTooltip(tooltipId_);
        if (tooltipEditor->Edit(text)) {
            if (GlobalResources* resources = ControlResources()) {
                resources->SetControlTooltip(tooltipId_, text);
            }
        }
    }
}

std::string ControlBase::GetTooltipText() const {
    return ControlTooltip(tooltipId_);
}

void ControlBase::Bind(const DependencySet* dependencies, int format,
                       std::vector<Parameter*> records) {
    dependencies_ = dependencies;
    format_ = format;
    for (Parameter* record : records) {
        if (record != nullptr) {
            parameters_.push_back(record);
        }
    }
}

void ControlBase::BindOne(const DependencySet* dependencies, int format, Parameter& record) {
    Bind(dependencies, format, {&record});
}

void ControlBase::Register(int tooltipId, ControlKey key) {
    tooltipId_ = tooltipId;
    key_ = key;
}

Parameter* ControlBase::GetBound(std::size_t index) const {
    if (index >= parameters_.size()) {
        TONARCH_LOG(kLogWarning, "Invalid parameter reference");
        return nullptr;
    }
    return parameters_[index];
}

std::string ControlBase::AccessibleName() const {
    return accessibleName_.empty() ? StripMnemonic(caption_) : accessibleName_;
}

std::string ControlBase::ValueText(std::int32_t value) const {
    if (Proteus* proteus = listener_.GetProteus()) {
        return proteus->FormatValue(GetFormat(), value);
    }
    return std::to_string(value);
}

// On refusal only value is restored, and previousValue keeps the value from before this call. The
// redraw happens whether or not the edit was taken, and the command is sent even with no record.
bool ControlBase::Commit(std::int32_t value) {
    Parameter* own = Own();
    bool accepted = false;
    if (own != nullptr) {
        own->previousValue = own->value;
        own->value = value;
        accepted = listener_.ParameterEdit(*own);
        if (!accepted) {
            own->value = own->previousValue;
        }
        Redraw();
    }
    SendCommand();
    return accepted;
}

void ControlBase::SendCommand() {
    if (commandHook_) {
        commandHook_(*this);
    }
}

std::vector<ContextMenuItem> ControlBase::ContextMenu(int menu) {
    // The order matters: unusable commands are removed first, then the subclass adjusts the menu,
    // and only then are separators tidied. For example, a control menu with tooltipId 0 loses Edit
    // Tooltip, leaving {separator, Default Value}, which tidies to {Default Value}.
    if (TooltipMode() != 2) {
        return {};
    }
    std::vector<ContextMenuItem> items = LoadContextMenu(menu);
    if (tooltipId_ == 0) {
        RemoveCommand(items, kEditTooltipCommand);
    }
    if (parameters_.empty()) {
        RemoveCommand(items, kDefaultValueCommand);
    }
    OnInitContextMenu(items);
    TidySeparators(items);
    return items;
}

void ControlBase::ResetToDefaults() {
    // Several records are one undo step: bracketed by the markers, when the owner has them
    // and takes the opening one.
    const auto mark = [this](std::int32_t number) {
        Parameter* marker = listener_.GetParameter(number);
        if (marker == nullptr) {
            return false;
        }
        marker->previousText = marker->text;
        marker->text = kDefaultLabel;
        return listener_.ParameterEdit(*marker);
    };
    // Grouping is tried only for two or more records, and END_UNDO is sent only if START_UNDO was
    // accepted, so the markers come in pairs.
    const bool grouped = parameters_.size() >= 2 && mark(START_UNDO);
    for (Parameter* record : parameters_) {
        // A refused edit leaves the record exactly as it was.
        const Parameter before = *record;
        record->previousValue = record->value;
        record->value = record->defaultValue;
        if (!listener_.ParameterEdit(*record)) {
            *record = before;
        }
    }
    if (grouped) {
        mark(END_UNDO);
    }
    Redraw();
}

}  // namespace tonarch
