/*
 * Keeps an editor's records in a map keyed by parameter number and passes edits between the owning
 * editor, the undo history and the module host. The editor's own values go back through the
 * owner's ParameterEdit, and entries the owner does not apply itself end in ApplyToModule.
 */
#include "editors/RecordedEditor.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "platform/UserMessages.h"
#include "services/Logger.h"

namespace tonarch {

RecordedEditor::RecordedEditor(EditorModuleHost& host, RecordedEditorOwner& owner)
    : host_(host), owner_(owner) {}

RecordedEditor::~RecordedEditor() = default;

void RecordedEditor::AddRecord(std::string_view name, std::int32_t number, std::int32_t value,
                               std::int32_t lowest, std::int32_t highest) {
    // insert_or_assign replaces an existing record of the same number, so adding a number twice
    // keeps only the last name, value and range.
    records_.insert_or_assign(number,
                              Parameter(name, number, value, lowest, highest, value, false, 0));
}

Parameter* RecordedEditor::Record(std::int32_t number) {
    // std::map does not move its nodes, so a returned pointer stays valid while later records are
    // added.
    const auto found = records_.find(number);
    return found == records_.end() ? nullptr : &found->second;
}

const Parameter* RecordedEditor::Record(std::int32_t number) const {
    const auto found = records_.find(number);
    return found == records_.end() ? nullptr : &found->second;
}

bool RecordedEditor::ApplyAndRecord(Parameter& parameter) {
    return history_.ApplyAndRecord(parameter, Record(parameter.number));
}

bool RecordedEditor::EditOwn(std::int32_t number, std::int32_t value) {
    const Parameter* own = Record(number);
    if (own == nullptr) {
        return false;
    }
    // The edit works on a copy, so the record keeps its old value until the owner's edit path
    // applies the new one.
    Parameter edit = *own;
    edit.ChangeValue(value);
    return owner_.ParameterEdit(edit);
}

bool RecordedEditor::ApplyToModule(Parameter& entry) {
    // The markers only bound an undo group, so they succeed without reaching the host.
    if (entry.number == START_UNDO || entry.number == END_UNDO) {
        return true;
    }
    return host_.ParameterEdit(entry);
}

void RecordedEditor::ShowError(const std::string& text) {
    TONARCH_LOG(kLogWarning, "%s", text);
    GetUserMessages().Show(nullptr, "Tonarch", text, kMessageBoxOk | kMessageBoxIconExclamation);
}

}  // namespace tonarch
