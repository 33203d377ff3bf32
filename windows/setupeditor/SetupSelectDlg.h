#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/WindowCommands.h"
#include "controls/dialogs/ModalDialog.h"

namespace tonarch {

class LabelCtrl;
class SelectCtrl;

// "Select Setup" without pixels: which of the module's stored setups to store the current setup
// into (the user setups only) or to restore from. The picker's record is the dialog's own: a
// pick is kept here and never reaches the module; the caller reads the chosen setup after OK.
class SetupSelectDlg : public ModalDialog {
public:
    static constexpr const char* kCaption = "Select Setup";
    static constexpr const char* kHelpTopic = "SetupEditor.htm";
    static constexpr int kTooltip = 20970;
    static constexpr int kLabelItem = 310;
    static constexpr int kPickerItem = 1223;
    static constexpr const char* kSetupPopup = "SetupSelection";
    // SELECT_SETUP_BUTTON, the picker's record.
    static constexpr std::int32_t kRecordNumber = CommandNumber(WindowCommand::kSelectSetup);

    enum class Mode { kStore, kRestore };

    // parent: the setup editor, through which the picker reaches the setup selection.
    SetupSelectDlg(const std::string& title, ControlListener& parent, Mode mode,
                   std::int32_t proposed = 0);
    ~SetupSelectDlg() override;

    Mode GetMode() const { return mode_; }
    LabelCtrl& Prompt() const { return *prompt_; }
    SelectCtrl& Picker() const { return *picker_; }
    // The setup chosen, read after OK.
    std::int32_t Chosen() const { return record_.value; }

    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterRequestWithMinMax(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;

private:
    Mode mode_;
    Parameter record_;
    std::unique_ptr<LabelCtrl> prompt_;
    std::unique_ptr<SelectCtrl> picker_;
};

}  // namespace tonarch
