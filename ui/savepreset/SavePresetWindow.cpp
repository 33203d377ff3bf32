/*
 * Builds the modal "Save Preset" window over a SavePresetPresenter: a label, a SelectWidget bound
 * to the presenter's picker control, and OK and Cancel. ChooseSavePreset constructs the presenter
 * with the proposed user preset, runs the window with exec and returns the presenter's choice only
 * when the user accepts.
 */
#include "ui/savepreset/SavePresetWindow.h"

#include <QVBoxLayout>

#include "controls/kinds/SelectCtrl.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/widgets/ControlHost.h"
#include "windows/savepreset/SavePresetPresenter.h"

namespace tonarch {

namespace {

// Room for a long preset name and its ROM's name on the picker.
constexpr int kPickerMinimumWidth = 320;

}  // namespace

SavePresetWindow::SavePresetWindow(std::unique_ptr<SavePresetPresenter> logic, QWidget* parent)
    : ModalDialogWindow(std::move(logic), parent) {
    SavePresetPresenter& presenter = Presenter();
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addWidget(Host().AddLabel(QString::fromUtf8(SavePresetPresenter::kPickerLabel)));
    // Place binds the widget to the presenter's picker control; picker_ is kept for PickerWidget
    // and the focus call below.
    picker_ = Host().Place<SelectWidget>(presenter.Picker());
    picker_->setMinimumWidth(kPickerMinimumWidth);
    picker_->setAccessibleName(QString::fromUtf8(SavePresetPresenter::kPickerName));
    layout->addWidget(picker_);
    AddOkCancel();
    // The picker takes keyboard focus, so the user can choose at once.
    picker_->setFocus();
}

SavePresetPresenter& SavePresetWindow::Presenter() const {
    // Valid because the logic this window holds is the SavePresetPresenter passed to its
    // constructor.
    return static_cast<SavePresetPresenter&>(Logic());
}

std::optional<std::int32_t> ChooseSavePreset(QWidget* parent, ControlListener& listener,
                                             std::int32_t proposed) {
    SavePresetWindow dialog(std::make_unique<SavePresetPresenter>(
                                SavePresetPresenter::kSavePresetTitle, listener, proposed),
                            parent);
    // Any result but Accepted gives none; the dialog lives on the stack, so its presenter is still
    // alive when Chosen is read.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Presenter().Chosen();
}

}  // namespace tonarch
