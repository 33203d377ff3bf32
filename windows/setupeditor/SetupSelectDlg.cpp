#include "windows/setupeditor/SetupSelectDlg.h"

#include "catalogue/SimmData.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kSetupRestorePrompt = 143;
constexpr int kSetupStorePrompt = 144;
constexpr int kSetupPickerCaption = 142;
constexpr std::int32_t kSelectUserBank = 0;
// The module keeps 64 setups; the selection lists what the module says it has.
constexpr std::int32_t kSetupHighestSetup = 1023;

}  // namespace

SetupSelectDlg::SetupSelectDlg(const std::string& title, ControlListener& parent, Mode mode,
                               std::int32_t proposed)
    : ModalDialog(title.empty() ? std::string(kCaption) : title, false, &parent, kHelpTopic),
      mode_(mode),
      record_(SystemParameter(kRecordNumber)),
      prompt_(std::make_unique<LabelCtrl>(*this)),
      picker_(std::make_unique<SelectCtrl>(*this)) {
    SetTooltipId(kTooltip);
    record_.maximum = kSetupHighestSetup;
    record_.ChangeValue(proposed, kSelectUserBank);
    RegisterParameter(record_);
    const bool store = mode == Mode::kStore;
    prompt_->SetCaption(StringText(store ? kSetupStorePrompt : kSetupRestorePrompt));
    prompt_->Register(0);
    RegisterControl(*prompt_);
    picker_->BindOne(nullptr, 0, record_);
    // Only the user's setups can be written.
    picker_->Setup(kObjectSetup, store, true, kSetupPopup, StringText(kSetupPickerCaption),
                   kTooltip, "&Setup");
}

SetupSelectDlg::~SetupSelectDlg() {
    // The picker lets the setup selection go before the routing it is registered with.
    picker_->Stop();
    UnregisterControl(*picker_);
    UnregisterControl(*prompt_);
}

bool SetupSelectDlg::ParameterRequest(Parameter& parameter) {
    if (parameter.number == kRecordNumber) {
        return true;
    }
    return ModalDialog::ParameterRequest(parameter);
}

bool SetupSelectDlg::ParameterRequestWithMinMax(Parameter& parameter) {
    if (parameter.number == kRecordNumber) {
        return true;
    }
    return ModalDialog::ParameterRequestWithMinMax(parameter);
}

bool SetupSelectDlg::ParameterEdit(Parameter& parameter) {
    if (parameter.number != kRecordNumber) {
        return ModalDialog::ParameterEdit(parameter);
    }
    if (parameter.value < 0 || (mode_ == Mode::kStore && parameter.romId != kSelectUserBank)) {
        return false;
    }
    // Nothing is sent: the pick only redraws the picker.
    record_ = parameter;
    picker_->Redraw();
    return true;
}

}  // namespace tonarch
