#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/dialogs/DialogWindows.h"

class QWidget;

namespace tonarch {

class ControlListener;
class SetupSelectDlg;

// "Select Setup": the prompt, the picker of the stored setup, OK and Cancel, over the dialog's
// logic.
class SetupSelectDialog : public ModalDialogWindow {
public:
    SetupSelectDialog(std::unique_ptr<SetupSelectDlg> logic, QWidget* parent);
    SetupSelectDlg& Presenter() const;
};

// Asks which stored setup to store the current setup into (store) or to restore. listener: the
// setup editor, through which the picker opens the setup selection. None when cancelled.
std::optional<std::int32_t> ChooseSetup(QWidget* parent, ControlListener& listener, bool store);

}  // namespace tonarch
