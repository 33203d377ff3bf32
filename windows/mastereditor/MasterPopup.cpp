#include "windows/mastereditor/MasterPopup.h"

#include "catalogue/parameters/ModuleCapabilities.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// The channels' names with and without a B side, and with "Master" for -1.
constexpr int kMasterChannelFormat32 = 19;
constexpr int kMasterChannelFormat16 = 18;
constexpr int kMasterFxChannelFormat32 = 21;
constexpr int kMasterFxChannelFormat16 = 20;
// MASTER_MIDI_MODE's value for multi mode, where a channel may set the effects.
constexpr std::int32_t kMasterMultiMode = 2;
// The window's design in dialog units: the six groups in three columns.
constexpr DesignSize kMasterDesignUnits{560, 330};

}  // namespace

MasterPopup::MasterPopup(ControlListener& panel, Proteus& proteus)
    : RecordedPopup(proteus, kName, true, &panel, kHelpTopic) {
    SetTooltipId(kTooltip);
    // The buttons' records and the group markers first: the controls bind to them.
    AddOwnRecord(UNDO_PARAMETER_BUTTON);
    AddOwnRecord(REDO_PARAMETER_BUTTON);
    AddGroupMarkers();
    controls_ = std::make_unique<MasterControlSet>(*this, proteus, MasterControlTable());
    // The field shows the module's id again; the user learns why.
    controls_->Made(master_item::kDeviceId).field->SetRefusalHook([this](const std::string&) {
        TellDeviceIdRule();
    });
}

MasterPopup::~MasterPopup() {
    DestroyWindow();
}

void MasterPopup::InitialiseWindow(const OwnedPopupMaker& maker) {
    if (arps_ == nullptr) {
        arps_ = maker(kArpsPopup);
    }
    UpdateUndoState();
}

void MasterPopup::DestroyWindow() {
    // It leaves the registry and this editor's controls as it is deleted.
    arps_.reset();
}

DesignSize MasterPopup::DesignUnits() const {
    return kMasterDesignUnits;
}

bool MasterPopup::RefuseDeviceId(std::int32_t id) {
    if (id >= 0 && id <= kHighestDeviceId) {
        return false;
    }
    TellDeviceIdRule();
    return true;
}

void MasterPopup::TellDeviceIdRule() {
    RecordedEditor::ShowError(Format("A device id is a number from 0 to %d: the module keeps %d.",
                                     kHighestDeviceId,
                                     proteus_.FindParameter(MASTER_MIDI_ID).value));
}

bool MasterPopup::ParameterRequest(Parameter& parameter) {
    // A record whose range no one has read yet (no configuration cache) learns it with its
    // value, so that its slider or menu has a range to show.
    if (parameter.number > 0 && parameter.number < kFirstSystemNumber && parameter.minimum == 0 &&
        parameter.maximum == 0) {
        return Popup::ParameterRequestWithMinMax(parameter);
    }
    return Popup::ParameterRequest(parameter);
}

bool MasterPopup::ParameterEdit(Parameter& parameter) {
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    if (StepHistoryByButton(records_, parameter.number)) {
        return true;
    }
    switch (parameter.number) {
        case MASTER_MIDI_ID:
            if (RefuseDeviceId(parameter.value)) {
                return false;
            }
            break;
        default:
            break;
    }
    return records_.ApplyAndRecord(parameter);
}

void MasterPopup::UpdateUndoState() {
    if (arps_ != nullptr) {
        arps_->Logic().UpdateState();
    }
    const bool tempo = proteus_.FindParameter(MASTER_CLOCK_TEMPO).value != 0;
    for (const int item :
         {master_item::kTempoChannel, master_item::kTempoUp, master_item::kTempoDown}) {
        controls_->Enable(item, tempo);
    }
    controls_->Enable(master_item::kQuickEdit, proteus_.FindParameter(DEEP_EDIT).value == 0);
    controls_->Enable(master_item::kFxControlChannel,
                      proteus_.FindParameter(MASTER_MIDI_MODE).value == kMasterMultiMode);
    const UndoRedo& history = records_.History();
    ShowHistoryButtons(*controls_->Control(master_item::kUndo),
                       *controls_->Control(master_item::kRedo), history);
    const bool sixteen = proteus_.HasCapability(kCapability16Controllers);
    for (int item = master_item::kFirstCtrlM; item < master_item::kFirstCtrlM + 4; ++item) {
        controls_->Enable(item, sixteen);
    }
}

void MasterPopup::Refresh() {
    controls_->SetShown(master_item::kArpsSwitch, proteus_.HasCapability(kCapabilityArps));
    const bool has32 = proteus_.HasCapability(kCapability32Channels);
    controls_->SetFormat(master_item::kTempoChannel,
                         has32 ? kMasterChannelFormat32 : kMasterChannelFormat16);
    controls_->SetFormat(master_item::kFxControlChannel,
                         has32 ? kMasterFxChannelFormat32 : kMasterFxChannelFormat16);
    RefreshControls();
    UpdateUndoState();
    if (layoutHook_) {
        layoutHook_();
    }
}

void MasterPopup::DistributeChange(const Parameter& changed) {
    Popup::DistributeChange(changed);
    // The rules of the buttons follow the settings they depend on, whoever changed them.
    if (changed.number == MASTER_CLOCK_TEMPO || changed.number == DEEP_EDIT ||
        changed.number == MASTER_MIDI_MODE || changed.number == kEveryParameterChanged) {
        UpdateUndoState();
    }
}

void MasterPopup::OnHide() {
    PopupSwitchCtrl& arpsSwitch = *controls_->Made(master_item::kArpsSwitch).popupSwitch;
    if (PopupBase* popup = arpsSwitch.Holding();
        popup != nullptr && popup->Requester() == &arpsSwitch) {
        popup->Open(nullptr, {});
    }
    arpsSwitch.Refresh();
    Popup::OnHide();
}

}  // namespace tonarch
