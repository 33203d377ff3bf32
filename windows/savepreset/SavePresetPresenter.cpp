#include "windows/savepreset/SavePresetPresenter.h"

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/SelectCtrl.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr std::int32_t kSaveUserBank = 0;

// The channel's preset record moved to the user bank at proposed; the old ROM id and number
// stay in the previous fields, as a change of the record would keep them.
Parameter SaveRecord(ControlListener& parent, std::int32_t proposed) {
    Parameter record = SystemParameter(SavePresetPresenter::kRecordNumber);
    if (const Parameter* channelPreset = parent.GetParameter(MULTIMODE_PRESET)) {
        record = *channelPreset;
        record.name = SystemParameterName(SavePresetPresenter::kRecordNumber);
        record.number = SavePresetPresenter::kRecordNumber;
    }
    record.ChangeValue(proposed, kSaveUserBank);
    return record;
}

}  // namespace

SavePresetPresenter::SavePresetPresenter(const std::string& title, ControlListener& parent,
                                         std::int32_t proposed)
    : ModalDialog(title.empty() ? std::string(kCaption) : title, false, &parent, kHelpTopic),
      record_(SaveRecord(parent, proposed)),
      picker_(std::make_unique<SelectCtrl>(*this)) {
    SetTooltipId(kTooltip);
    RegisterParameter(record_);
    picker_->BindOne(nullptr, 0, record_);
    picker_->Setup(kObjectPreset, true, true, kPresetPopup, StringText(kPickerCaptionText),
                   kPickerTooltip, {});
}

SavePresetPresenter::~SavePresetPresenter() {
    // The picker lets the preset selection go before the routing it is registered with.
    picker_->Stop();
    UnregisterControl(*picker_);
}

bool SavePresetPresenter::ParameterRequest(Parameter& parameter) {
    if (parameter.number == kRecordNumber) {
        return true;
    }
    return ModalDialog::ParameterRequest(parameter);
}

bool SavePresetPresenter::ParameterRequestWithMinMax(Parameter& parameter) {
    if (parameter.number == kRecordNumber) {
        return true;
    }
    return ModalDialog::ParameterRequestWithMinMax(parameter);
}

bool SavePresetPresenter::ParameterEdit(Parameter& parameter) {
    if (parameter.number != kRecordNumber) {
        return ModalDialog::ParameterEdit(parameter);
    }
    // Only a user preset can be overwritten.
    if (parameter.romId != kSaveUserBank || parameter.value < 0) {
        return false;
    }
    record_ = parameter;
    return true;
}

}  // namespace tonarch
