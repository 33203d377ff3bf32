/*
 * Builds the modal "Select Setup" window over a SetupSelectDlg: the presenter's prompt as a label,
 * a picker of stored setups, and OK and Cancel. ChooseSetup picks store or restore mode from its
 * flag, runs the window with exec, and returns the presenter's choice only when the user accepts.
 */
#include "ui/setupeditor/SetupSelectDialog.h"

#include <QVBoxLayout>

#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/setupeditor/SetupSelectDlg.h"

namespace tonarch {

namespace {

// Room for a long setup name and its bank.
constexpr int kPickerMinimumWidth = 320;

}  // namespace

SetupSelectDialog::SetupSelectDialog(std::unique_ptr<SetupSelectDlg> logic, QWidget* parent)
    : ModalDialogWindow(std::move(logic), parent) {
    SetupSelectDlg& presenter = Presenter();
    Host().SetTooltipId(SetupSelectDlg::kTooltip);
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(12, 12, 12, 4);
    // The prompt is a control of the presenter, so its text comes from the presenter, not from
    // this window.
    layout->addWidget(Host().Place<LabelWidget>(presenter.Prompt()));
    auto* picker = Host().Place<SelectWidget>(presenter.Picker());
    picker->setMinimumWidth(kPickerMinimumWidth);
    picker->setAccessibleName(QStringLiteral("Setup"));
    layout->addWidget(picker);
    AddOkCancel();
    // Keyboard focus starts on the picker.
    picker->setFocus();
}

SetupSelectDlg& SetupSelectDialog::Presenter() const {
    // The cast relies on the logic being the SetupSelectDlg given to the constructor.
    return static_cast<SetupSelectDlg&>(Logic());
}

std::optional<std::int32_t> ChooseSetup(QWidget* parent, ControlListener& listener, bool store) {
    // true means choose a setup to store into, false one to restore from.
    const auto mode = store ? SetupSelectDlg::Mode::kStore : SetupSelectDlg::Mode::kRestore;
    SetupSelectDialog dialog(std::make_unique<SetupSelectDlg>("Select Setup", listener, mode),
                             parent);
    // Cancel or closing gives none; Chosen is read while the stack-held dialog still owns its
    // presenter.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Presenter().Chosen();
}

}  // namespace tonarch
