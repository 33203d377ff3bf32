/*
 * Forwards the controls' reads, edits and name lookups to the module object, answering the few
 * system numbers it keeps itself from its own records first. Accepted edits of module settings and
 * of the undo markers go into the history. The history replays its entries through ApplyParameter,
 * which raises applyingHistory_ so that a replay is not recorded again. The module object's events
 * come back through the listener methods and go out to the registered controls.
 */
#include "controls/ModuleRoot.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "module/Proteus.h"

namespace tonarch {

ModuleRoot::ModuleRoot(Proteus& proteus, MidiPort* altPort)
    : proteus_(proteus),
      altPort_(altPort),
      startUndo_(SystemParameter(START_UNDO)),
      endUndo_(SystemParameter(END_UNDO)),
      editTracker_(SystemParameter(EDIT_TRACKER)) {
    // Registering the three records lets lookups of these numbers be answered here instead of by
    // the module object.
    RegisterParameter(startUndo_);
    RegisterParameter(endUndo_);
    RegisterParameter(editTracker_);
    // The module object holds this root as a listener until the destructor removes it, so the
    // Proteus must outlive the root.
    proteus_.AddListener(this);
}

ModuleRoot::~ModuleRoot() {
    proteus_.RemoveListener(this);
}

bool ModuleRoot::ParameterRequest(Parameter& parameter) {
    return proteus_.ParameterRequest(parameter);
}

bool ModuleRoot::ParameterRequestWithMinMax(Parameter& parameter) {
    return proteus_.ParameterRequestWithMinMax(parameter);
}

bool ModuleRoot::ParameterEdit(Parameter& parameter) {
    // An edit the panel handles itself returns at once and reaches neither the module object nor
    // the history.
    if (const std::optional<bool> handled = HandleOwnNumber(parameter)) {
        return *handled;
    }
    const bool accepted = proteus_.ParameterEdit(parameter);
    // The module's settings and the group markers are undone; a button press is no change.
    const bool undoable = parameter.number < kFirstSystemNumber || parameter.number == START_UNDO ||
                          parameter.number == END_UNDO;
    // applyingHistory_ is true only while ApplyParameter replays an entry, so an edit arriving
    // here during that replay is not recorded again.
    if (accepted && undoable && !applyingHistory_) {
        history_.Record(parameter);
    }
    return accepted;
}

std::string ModuleRoot::GetObjectName(int kind, std::int32_t romId, std::int32_t number) {
    std::string name;
    // A failed lookup gives an empty name even if the module object wrote something into name.
    if (!proteus_.GetObjectName(kind, romId, number, name)) {
        return {};
    }
    return name;
}

Parameter* ModuleRoot::GetParameter(std::int32_t number) {
    if (Parameter* own = OwnParameter(number)) {
        return own;
    }
    // FindParameter gives a reference, so a number the root does not own never yields null here.
    return &proteus_.FindParameter(number);
}

bool ModuleRoot::IsEnabled() {
    return (proteus_.IsModuleConnected() && proteus_.IsInitialised()) || proteus_.TestUI();
}

void ModuleRoot::AddPopup(const std::string& name, ControlNotification* popup) {
    // emplace leaves an existing entry alone, so a second popup under the same name is not
    // registered until the first is removed.
    popups_.emplace(name, popup);
}

ControlNotification* ModuleRoot::FindPopup(const std::string& name) {
    const auto found = popups_.find(name);
    return found == popups_.end() ? nullptr : found->second;
}

void ModuleRoot::RemovePopup(const std::string& name) {
    popups_.erase(name);
}

bool ModuleRoot::OnParameterEditing(const Parameter& parameter) {
    // Any control may refuse; its answer goes back to the module object.
    return AskControlsEditing(parameter);
}

void ModuleRoot::OnParameterChanged(const Parameter& parameter) {
    NotifyControls(parameter);
}

void ModuleRoot::OnModuleDataChanged() {
    NotifyModuleDataChanged();
}

// Every number gets null here.
Parameter* ModuleRoot::OwnRecord(std::int32_t number) {
    (void)number;
    // The module object's record follows the edit that undo makes.
    return nullptr;
}

bool ModuleRoot::ApplyParameter(Parameter& entry) {
    applyingHistory_ = true;
    const bool applied = proteus_.ParameterEdit(entry);
    applyingHistory_ = false;
    return applied;
}

}  // namespace tonarch
