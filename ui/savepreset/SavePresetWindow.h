#pragma once

#include <cstdint>
#include <optional>

#include "ui/dialogs/DialogWindows.h"

class QWidget;

namespace tonarch {

class ControlListener;
class SavePresetPresenter;
class SelectWidget;

// "Save Preset": the picker of the user preset to overwrite, OK and Cancel, over the dialog's
// logic.
class SavePresetWindow : public ModalDialogWindow {
public:
    SavePresetWindow(std::unique_ptr<SavePresetPresenter> logic, QWidget* parent);

    SavePresetPresenter& Presenter() const;
    SelectWidget& PickerWidget() const { return *picker_; }

private:
    SelectWidget* picker_;
};

// Asks which user preset the edit buffer is to be saved into, starting at proposed (a user
// preset the caller computed). listener: the asking window's, which holds the channel's preset
// record and the preset selection the picker opens. The chosen user preset, or none when the
// user cancels.
std::optional<std::int32_t> ChooseSavePreset(QWidget* parent, ControlListener& listener,
                                             std::int32_t proposed);

}  // namespace tonarch
