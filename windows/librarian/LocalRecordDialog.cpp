/*
 * Routes a modal dialog's parameter edits: an edit of a record the dialog owns changes that
 * record, tells its controls and runs the changed hook, while every other edit goes on to
 * ModalDialog.
 */
#include "windows/librarian/LocalRecordDialog.h"

#include "controls/SystemParameters.h"
#include "editors/UndoRedo.h"

namespace tonarch {

LocalRecordDialog::LocalRecordDialog(std::string title, ControlListener* parent, int tooltipId,
                                     std::string helpTopic)
    : ModalDialog(std::move(title), false, parent, std::move(helpTopic)) {
    SetTooltipId(tooltipId);
}

bool LocalRecordDialog::ParameterEdit(Parameter& parameter) {
    Parameter* own = OwnParameter(parameter.number);
    if (own == nullptr) {
        return ModalDialog::ParameterEdit(parameter);
    }
    // An edit made on a copy has its values copied into the dialog's own record first.
    if (own != &parameter) {
        CopyValueFields(parameter, *own);
    }
    NotifyControls(*own);
    Changed();
    return true;
}

Parameter LocalRecordDialog::CopyOfOwners(std::int32_t from, std::int32_t number) {
    Parameter record = SystemParameter(number);
    if (Parent() != nullptr) {
        if (const Parameter* owners = Parent()->GetParameter(from)) {
            // The system record's name is kept, so the copy shows the dialog's name and number
            // over the owner's values.
            const std::string_view name = record.name;
            record = *owners;
            record.name = name;
            record.number = number;
        }
    }
    return record;
}

void LocalRecordDialog::Changed() {
    if (changed_) {
        changed_();
    }
}

}  // namespace tonarch
