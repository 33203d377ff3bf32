/*
 * Builds the modal "Save Preset" window over a SavePresetDlg: a label, a SelectWidget bound to the
 * presenter's picker control, and OK and Cancel. ChooseSavePreset makes the presenter, runs the
 * window with exec and returns the presenter's choice only when the user accepts.
 */
#include "ui/savepreset/SavePresetDialog.h"

#include <QVBoxLayout>

#include "controls/kinds/SelectCtrl.h"
#include "ui/ControlHost.h"
#include "ui/NameSelectionPopup.h"
#include "windows/savepreset/SavePresetDlg.h"

namespace tonarch {

namespace {

// Room for a long preset name and its ROM's name on the picker.
constexpr int kPickerMinimumWidth = 320;

}  // namespace

SavePresetDialog::SavePresetDialog(std::unique_ptr<SavePresetDlg> logic, QWidget* parent)
    : ModalDialogWindow(std::move(logic), parent) {
    SavePresetDlg& presenter = Presenter();
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addWidget(Host().AddLabel(QString::fromUtf8(SavePresetDlg::kPickerLabel)));
    // Place binds the widget to the presenter's picker control; picker_ only points at it.
    picker_ = Host().Place<SelectWidget>(presenter.Picker());
    picker_->setMinimumWidth(kPickerMinimumWidth);
    picker_->setAccessibleName(QString::fromUtf8(SavePresetDlg::kPickerName));
    layout->addWidget(picker_);
    AddOkCancel();
    // Keyboard input goes to the picker first.
    picker_->setFocus();
}

SavePresetDlg& SavePresetDialog::Presenter() const {
    // The cast relies on the logic being the SavePresetDlg given to the constructor.
    return static_cast<SavePresetDlg&>(Logic());
}

std::optional<std::int32_t> ChooseSavePreset(QWidget* parent, ControlListener& listener,
                                             std::int32_t proposed) {
    SavePresetDialog dialog(
        std::make_unique<SavePresetDlg>(SavePresetDlg::kSavePresetTitle, listener, proposed),
        parent);
    // Cancel or closing the window gives none; Chosen is read only after OK, while the stack-held
    // dialog still owns its presenter.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Presenter().Chosen();
}

}  // namespace tonarch
