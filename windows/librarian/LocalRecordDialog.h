#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/dialogs/ModalDialog.h"

namespace tonarch {

// The help page of the librarian's dialogs.
inline constexpr const char* kLibrarianHelpTopic = "Librarian.htm";

// A librarian dialog: its pickers edit records that exist only inside it, so a choice changes
// the dialog's record and never reaches the module. Reads and names still go to the owner.
class LocalRecordDialog : public ModalDialog {
public:
    LocalRecordDialog(std::string title, ControlListener* parent, int tooltipId,
                      std::string helpTopic = kLibrarianHelpTopic);

    // An edit of one of the dialog's records stays here; any other goes to the owner.
    bool ParameterEdit(Parameter& parameter) override;

    // The view hears of every change of the dialog's state, to show and hide its lists.
    void SetChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

protected:
    // A copy of the owner's record of from (a blank record without an owner), renamed as the
    // dialog's record number.
    Parameter CopyOfOwners(std::int32_t from, std::int32_t number);
    void Changed();

private:
    std::function<void()> changed_;
};

}  // namespace tonarch
