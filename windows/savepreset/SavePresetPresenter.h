#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/WindowCommands.h"
#include "controls/dialogs/ModalDialog.h"

namespace tonarch {

class SelectCtrl;

// "Save Preset" without pixels: one picker of the user preset that the edit buffer is to
// overwrite. The picker's record is the dialog's own copy of the channel's preset record, moved
// to the user bank: a pick edits that copy and never reaches the module, and the caller reads
// the chosen preset after OK.
class SavePresetPresenter : public ModalDialog {
public:
    // The caption of the dialog's template, which a caller's title replaces.
    static constexpr const char* kCaption = "Save Settings";
    // The title the preset editor's Apply opens it with, the line over the picker and what a
    // screen reader calls the picker.
    static constexpr const char* kSavePresetTitle = "Save Preset";
    static constexpr const char* kPickerLabel = "Save the edited preset into user preset:";
    static constexpr const char* kPickerName = "User preset to overwrite";
    static constexpr const char* kHelpTopic = "SavingPresets.htm";
    static constexpr int kTooltip = 20640;
    static constexpr int kPickerItem = 1014;
    static constexpr int kPickerTooltip = 20641;
    // "Select Preset", the preset selection's title while the picker holds it.
    static constexpr int kPickerCaptionText = 177;
    static constexpr const char* kPresetPopup = "PresetSelection";
    // SAVE_PRESET_BUTTON, the picker's record.
    static constexpr std::int32_t kRecordNumber = CommandNumber(WindowCommand::kSavePreset);

    // title: the caller's, shown instead of the caption (empty keeps the caption); parent: the
    // window that asks, which holds the channel's preset record and the preset selection;
    // proposed: the user preset the picker starts on.
    SavePresetPresenter(const std::string& title, ControlListener& parent, std::int32_t proposed);
    ~SavePresetPresenter() override;

    SelectCtrl& Picker() const { return *picker_; }
    const Parameter& Record() const { return record_; }
    // The user preset chosen, read after OK.
    std::int32_t Chosen() const { return record_.value; }

    // The picker's record is answered from the dialog and its edits are kept here; a pick
    // outside the user bank is refused. Every other record goes to the parent.
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

private:
    Parameter record_;
    std::unique_ptr<SelectCtrl> picker_;
};

}  // namespace tonarch
